#include "app/Varo_Startup.h"

#include "app/Varo_App.h"
#include "app/Varo_Dlg_Login.h"
#include "app/Varo_Log.h"
#include "picking/Varo_LedConfig.h"
#include "platform/Varo_CrashDump.h"
#include "platform/Varo_Fonts.h"
#include "printing/Varo_Barcode.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "widgets/Varo_KeyGuard.h"

#include <QDebug>
#include <QEvent>

#include <QFont>
#include <QJsonObject>
#include <cstdio>

namespace {

// The start-up benchmark's probe (bench/bench_startup.cpp): with
// VARO_STARTUP_PROBE set, the first showing of the login window and of the
// main window is written to standard output as it happens. Without it
// nothing is installed.
class StartupProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const char *line = nullptr;
            if (!m_loginSeen && watched->inherits("Varo_Dlg_Login")) {
                m_loginSeen = true;
                line = "varo-startup: login-shown\n";
            } else if (!m_mainSeen && watched->inherits("Varo_Dlg_Main")) {
                m_mainSeen = true;
                line = "varo-startup: main-shown\n";
            }
            if (line) {
                std::fputs(line, stdout);
                std::fflush(stdout);
            }
        }
        return false;
    }

private:
    bool m_loginSeen = false;
    bool m_mainSeen = false;
};

} // namespace

Environment startEnvironment(const QStringList &arguments, const QString &editionsFile)
{
    qDebug() << "Varo Client Staring...";
    qDebug() << "Varo Parameter: " << parameterLogText(arguments);

    QString warning;
    const EditionTable table = EditionTable::load(editionsFile, &warning);
    if (!warning.isEmpty())
        qWarning("edition settings ignored, built-in values used: %s", qUtf8Printable(warning));

    const Environment chosen = chooseEnvironment(arguments, table);
    for (const QString &line : environmentBanner(chosen.edition))
        qDebug("%s", qUtf8Printable(line));
    edition = chosen.edition;

    // setCommonParams replaces the whole object, so it goes before setAppKey.
    QJsonObject common;
    common.insert(QStringLiteral("format"), QStringLiteral("json"));
    common.insert(QStringLiteral("sign_method"), QStringLiteral("md5"));
    common.insert(QStringLiteral("v"), QStringLiteral("1.0"));
    Varo_Http::setCommonParams(common);
    Varo_Http::setAppKey(chosen.appKey);
    Varo_Http::setSecret(chosen.secret);
    Varo_Http::setUrl(chosen.url);
    return chosen;
}

int runVaro(int &argc, char **argv)
{
    Varo_CrashDump::installCrashHandler();
    Varo_App app(argc, argv);

    installFontSubstitutes();
    Varo_Barcode::registerBarcodeFont();
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    QApplication::setFont(font);

    qInstallMessageHandler(logMessageHandler);
    startEnvironment(QCoreApplication::arguments(),
                     QCoreApplication::applicationDirPath() + QStringLiteral("/editions.json"));
    // After the handler: a warning about a file belongs in the log.
    loadPrintConfig();
    loadLedConfig();

    // Before the first window: a scan that misses its field acts on nothing.
    Varo_KeyGuard::install();

    if (qEnvironmentVariableIsSet("VARO_STARTUP_PROBE"))
        app.installEventFilter(new StartupProbe(&app));

    Varo_Dlg_Login login(nullptr);
    login.show();
    return app.exec();
}
