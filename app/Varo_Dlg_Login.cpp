#include "app/Varo_Dlg_Login.h"

#include "app/CustomCombobox.h"
#include "app/LocalDatabase.h"
#include "app/UpdateCheck.h"
#include "app/Varo_Dlg_Main.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/EcommerceStoreFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Login.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QListWidgetItem>
#include <QTimer>
#include <QtDebug>

// Resources of a static library are registered by a call (outside any
// namespace: the macro declares the registering function where it stands).
static void initLoginResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(login);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

const int kAutoLoginDelayMs = 500;

// Whether a text holds the password, or a part of it, never to be told or
// logged: three characters of a typed one in a row (all of a shorter one);
// of a remembered one, whose words are not known here, all of it, found by
// its hash.
std::function<bool(const QString &)> holdsPassword(const QString &typed, const QString &remembered)
{
    return [typed, remembered](const QString &text) {
        const int part = qMin(3, typed.size());
        for (int at = 0; part > 0 && at + part <= typed.size(); ++at)
            if (text.contains(typed.midRef(at, part)))
                return true;
        for (int from = 0; !remembered.isEmpty() && from < text.size(); ++from)
            for (int size = 1; from + size <= text.size(); ++size)
                if (Varo_Dlg_Login::passwordHash(text.mid(from, size)) == remembered)
                    return true;
        return false;
    };
}

void warnDatabase(const char *step, const SqliteException &error)
{
    qWarning().noquote() << QStringLiteral("Remembered users: %1 failed (%2: %3)")
                                .arg(QLatin1String(step))
                                .arg(error.code())
                                .arg(error.message());
}

} // namespace

Varo_Dlg_Login::Varo_Dlg_Login(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Login_Class)
{
    initLoginResources();
    ui->setupUi(this);

    Varo_WindowMode::showWindowByEdition(this, isFullScreenEdition());

    ui->label_3->hide();
    ui->lbl_sign->hide();
    ui->ckbx_auto_login->hide();

    m_accountBox = new CustomCombobox(ui->wg_login);
    m_accountBox->setGeometry((ui->wg_login->width() - 300) / 2, 140, 300, 40);
    m_accountBox->show();
    connect(m_accountBox, &CustomCombobox::sign_listItem_clicked, this, &Varo_Dlg_Login::slot_combobox_item_selected);
    // A remembered account typed again whole is that account: after the box has let go of the hash shown, its own
    // comes back, as when it is chosen from the list. A password the operator typed stays.
    connect(m_accountBox->edit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (ui->ledt_pwd->text().isEmpty() && m_accounts.contains(text))
            showRemembered(text);
    });
    // A badge reader or a password manager types the account and the
    // password as fast as a scanner, and its Return logs in.
    Varo_KeyGuard::markScanField(m_accountBox);
    Varo_KeyGuard::markScanField(ui->ledt_pwd);
    ui->ledt_pwd->installEventFilter(this);
    // What is typed while a login works or tells its refusal goes to the
    // field that had the keyboard once the dialog is free, as if typed
    // there then: it sends nothing, the next Return sends it. Never shown.
    m_home = new Varo_ScanHome(this);
    m_home->addField(ui->ledt_pwd, Varo_ScanHome::Offer::Secret);
    m_home->addField(m_accountBox->edit(), Varo_ScanHome::Offer::Secret);
    m_home->setWorking([this] { return m_loginRunning; });

    loadRememberedUsers();
    // The keyboard starts where the operator types first: the account when
    // none is remembered (the password field comes first in the form).
    if (m_accountBox->text().isEmpty())
        m_accountBox->edit()->setFocus(Qt::OtherFocusReason);

    if (ui->ckbx_auto_login->isChecked() && ui->ckbx_remember->isChecked()) {
        // Named, so that whether an auto-login is pending can be seen.
        auto *autoLogin = new QTimer(this);
        autoLogin->setObjectName(QStringLiteral("autoLoginTimer"));
        autoLogin->setSingleShot(true);
        connect(autoLogin, &QTimer::timeout, this, &Varo_Dlg_Login::slot_auto_login);
        autoLogin->start(kAutoLoginDelayMs);
    }

    // Asks for a newer version; may end the process.
    checkForUpdate(this, edition);
}

Varo_Dlg_Login::~Varo_Dlg_Login()
{
    delete ui;
}

QString Varo_Dlg_Login::passwordHash(const QString &typed)
{
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex());
}

void Varo_Dlg_Login::showRememberedRow(bool autoLogin, bool remember, const QString &hash)
{
    ui->ckbx_auto_login->setChecked(autoLogin);
    ui->ckbx_remember->setChecked(remember);
    if (remember) {
        ui->ledt_pwd->setProperty("password", hash);
        ui->ledt_pwd->setText(hash);
        ui->ledt_pwd->selectAll();
    }
}

bool Varo_Dlg_Login::eventFilter(QObject *watched, QEvent *event)
{
    // A remembered password stands as its hash, no password the operator
    // typed: no part of it is theirs to edit. A click there (a second one, a
    // double click) selects it whole, so what they type replaces it.
    const QEvent::Type type = event->type();
    if (watched != ui->ledt_pwd || ui->ledt_pwd->property("password").toString().isEmpty()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease))
        return QDialog::eventFilter(watched, event);
    ui->ledt_pwd->setFocus(Qt::MouseFocusReason);
    ui->ledt_pwd->selectAll();
    return true;
}

void Varo_Dlg_Login::loadRememberedUsers()
{
    try {
        LocalDatabase local;
        if (!local.isOpen())
            return;
        SqliteQuery rows =
            local.db().execQuery(QStringLiteral("SELECT * FROM VARO_USER ORDER BY LAST_UPDATE_TIME DESC"));
        bool first = true;
        for (; !rows.eof(); rows.nextRow()) {
            const QString account = rows.stringField(QStringLiteral("ACCOUNT"), QString());
            if (first) {
                m_accountBox->setText(account);
                showRememberedRow(rows.intField(QStringLiteral("IS_AUTO_LOGIN")) != 0,
                                  rows.intField(QStringLiteral("IS_REMEMBER")) != 0,
                                  rows.stringField(QStringLiteral("LOGIN_PASSWORD"), QString()));
                first = false;
            }
            m_accountBox->addItem(account);
            m_accounts.append(account);
        }
    } catch (const SqliteException &error) {
        warnDatabase("reading the accounts", error);
    }
}

void Varo_Dlg_Login::slot_auto_login()
{
    // A login the operator started and finished before the timer fired has
    // opened the main window: a second one would open another.
    if (!m_loggedIn && ui->ckbx_auto_login->isChecked()) {
        m_byItself = true;
        ui->btn_log->click();
        m_byItself = false;
    }
}

void Varo_Dlg_Login::slot_combobox_item_selected(QListWidgetItem *item)
{
    ui->ledt_pwd->clear();
    ui->ledt_pwd->setProperty("password", QVariant());
    showRemembered(item->data(Qt::UserRole).toString());
}

void Varo_Dlg_Login::showRemembered(const QString &account)
{
    try {
        LocalDatabase local;
        if (!local.isOpen())
            return;
        SqliteStatement select =
            local.db().compileStatement(QStringLiteral("SELECT * FROM VARO_USER WHERE ACCOUNT = ?"));
        select.bind(1, account);
        SqliteQuery row = select.execQuery();
        if (!row.eof()) {
            showRememberedRow(row.intField(QStringLiteral("IS_AUTO_LOGIN")) != 0,
                              row.intField(QStringLiteral("IS_REMEMBER")) != 0,
                              row.stringField(QStringLiteral("LOGIN_PASSWORD"), QString()));
        }
    } catch (const SqliteException &error) {
        warnDatabase("reading the chosen account", error);
    }
}

void Varo_Dlg_Login::on_ckbx_remember_clicked()
{
    if (!ui->ckbx_remember->isChecked())
        ui->ckbx_auto_login->setChecked(false);
}

void Varo_Dlg_Login::on_ledt_pwd_textEdited(const QString &text)
{
    Q_UNUSED(text);
    ui->ledt_pwd->setProperty("password", QVariant());
}

void Varo_Dlg_Login::saveUser(const QString &id, const QString &account, const QString &name, const QString &password,
                              bool autoLogin, bool remember)
{
    if (!remember)
        autoLogin = false;
    // A hash that is not to be filled in again has no reason to be on disk.
    const QString storedHash = remember ? password : QString();

    try {
        LocalDatabase local;
        if (!local.isOpen())
            return;
        SqliteStatement update = local.db().compileStatement(
            QStringLiteral("UPDATE  VARO_USER SET   LOGIN_PASSWORD = ?, NAME = ?, LAST_UPDATE_TIME = ?, "
                           "IS_AUTO_LOGIN = ?, IS_REMEMBER = ? WHERE ACCOUNT = ?"));
        update.bind(1, storedHash);
        update.bind(2, name);
        update.bind(3, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        update.bind(4, autoLogin ? 1 : 0);
        update.bind(5, remember ? 1 : 0);
        update.bind(6, account);
        if (update.execDML() >= 1)
            return;

        bool numeric = false;
        qulonglong number = id.toULongLong(&numeric);
        if (!numeric)
            number = 0;
        SqliteStatement insert = local.db().compileStatement(
            QStringLiteral("INSERT INTO VARO_USER (ID, ACCOUNT, LOGIN_PASSWORD, NAME, IS_AUTO_LOGIN, IS_REMEMBER) "
                           "VALUES(?, ?, ?, ?, ?, ?)"));
        insert.bind(1, qint64(number));
        insert.bind(2, account);
        insert.bind(3, storedHash);
        insert.bind(4, name);
        insert.bind(5, autoLogin ? 1 : 0);
        insert.bind(6, remember ? 1 : 0);
        insert.execDML();
    } catch (const SqliteException &error) {
        warnDatabase("saving the account", error);
    }
}

void Varo_Dlg_Login::on_btn_log_clicked()
{
    // A click while a login runs (the operator's or the auto-login timer's,
    // delivered inside the busy dialog's loop) starts nothing.
    if (m_loginRunning)
        return;
    m_loginRunning = true;
    login();
    m_loginRunning = false;
    m_home->deliverSoon();
}

template <class Record>
bool Varo_Dlg_Login::loadList(const QString &method, const QJsonObject &params, const QString &busyText,
                              const QString &failureText, QList<Record> &list)
{
    const Varo_CallResult call = Varo_Call::run(method, params, busyText, failureText);
    if (!call.ok())
        return false;
    list.clear();
    for (const QJsonValue &row : call.result)
        list.append(Record(row.toObject()));
    return true;
}

bool Varo_Dlg_Login::login()
{
    const QString account = m_accountBox->text();
    const QPair<QString, QString> names = splitAccount(account);
    const QString remembered = ui->ledt_pwd->property("password").toString();
    const QString typed = remembered.isEmpty() ? ui->ledt_pwd->text() : QString();
    const QString password = remembered.isEmpty() ? passwordHash(typed) : remembered;

    QJsonObject params;
    params.insert(QStringLiteral("username"), names.first);
    params.insert(QStringLiteral("password"), password);
    params.insert(QStringLiteral("tenantid"), names.second);

    // The service's own text when it gave one (wrong password, unknown
    // tenant), else the step and the code; the log has the cause.
    const QString method = QStringLiteral("api.system.pos.login");
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult call = Varo_Call::run(method, params, QStringLiteral("登录中..."), QString(), quiet);
    if (!call.ok()) {
        Varo_Call::showInfo(Varo_Call::errorText(QStringLiteral("登录失败"), call));
        return false;
    }
    const QJsonObject reply = call.reply;

    const Passport loggedIn(reply.value(QStringLiteral("passport")).toObject());
    const QJsonValue id = loggedIn.id();
    const QString sessionId = id.isString() ? id.toString() : QString();
    if (sessionId.isEmpty()) {
        qWarning() << "Login reply without a session id";
        Varo_Call::showInfo(QStringLiteral("登录失败! 未获得SessionId..."));
        return false;
    }

    Varo_Http::setSession(sessionId);
    saveUser(sessionId, account, loggedIn.userName().toString(), password, ui->ckbx_auto_login->isChecked(),
             ui->ckbx_remember->isChecked());
    passport = loggedIn;
    loginAccount = account;
    qInfo().noquote() << QStringLiteral("Logged in as %1").arg(account);

    QJsonObject pageSizeText;
    pageSizeText.insert(QStringLiteral("pageSize"), QStringLiteral("0"));
    EcommerceStoreFindRequest storeRequest;
    storeRequest.setPageSize(0);

    if (!loadList(QStringLiteral("api.transpation.allListCarrier.get"), QJsonObject(),
                  QStringLiteral("正在获取承运商信息..."), QStringLiteral("获取承运商信息失败!"), carrierList)
        || !loadList(QStringLiteral("api.transpation.printTemplate.find"), pageSizeText,
                     QStringLiteral("正在获取打印模板信息..."), QStringLiteral("获取打印模板信息失败!"),
                     printTemplateList)
        || !loadList(QStringLiteral("api.sales.customer.find"), pageSizeText, QStringLiteral("正在获取客户信息..."),
                     QStringLiteral("获取客户信息失败!"), customerList)
        || !loadList(storeRequest.method(), storeRequest.params(), QStringLiteral("正在获取店铺信息..."),
                     QStringLiteral("获取店铺信息失败!"), storeList))
        return false;

    m_loggedIn = true;
    QWidget *mainWindow = openMainWindow();
    // What was typed under the cover after the operator sent a password they
    // typed is no password, but for what holds a part of it (typed again):
    // the main window tells it, as any number it is handed, a typing going
    // on as the login ends once it has ended whole there. After a remembered
    // one, or under a login that started by itself, it may be the password,
    // typed unawares: never told. Nor is the password typed on the main
    // window later.
    const auto isSecret = holdsPassword(typed, remembered);
    if (!m_byItself && remembered.isEmpty())
        m_home->setSecret(isSecret);
    if (Varo_ScanHome *home = Varo_ScanHome::of(mainWindow))
        home->setSecret(isSecret);
    close();
    return true;
}

QWidget *Varo_Dlg_Login::openMainWindow()
{
    // Owned by nobody: it lives until the process ends.
    auto *mainWindow = new Varo_Dlg_Main(nullptr);
    mainWindow->show();
    return mainWindow;
}
