#pragma once
// The print lists under test: the local service answering with the sample
// replies unless a test scripts its own, the message dialogs answered, and
// the print centre caught while it runs so a test reads what it was handed.

#include "printing/Varo_Dlg_Print.h"
#include "tests/support/ListTestHelpers.h"
#include "tests/support/PickingFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace varo::test {

// The picking dialogs' fixture: the sample replies, the answered messages.
struct PrintListFixture : PickingServiceFixture
{
    // The parameters of the calls of `method`, without the router's own.
    QList<QJsonObject> sent(const QString &method) const
    {
        QList<QJsonObject> list;
        for (const RouterCall &call : service.calls(method)) {
            QJsonObject params = call.params;
            for (const char *common : {"method", "app_key", "session", "timestamp", "format", "sign_method", "v"})
                params.remove(QLatin1String(common));
            list.append(params);
        }
        return list;
    }

    // Serves `total` rows made by `row(i)` (i from 0), the asked page of
    // the asked size, as the service pages them.
    void servePages(const QString &method, int total, std::function<QJsonObject(int)> row)
    {
        service.setHandler(method, [total, row](const RouterCall &call) {
            const int size = call.params.value("pageSize").toString().toInt();
            const int page = call.params.value("pageNumber").toString().toInt();
            QJsonArray rows;
            for (int i = (page - 1) * size; i >= 0 && i < qMin(total, page * size); ++i)
                rows.append(row(i));
            return RouterReply::result(rows, total);
        });
    }
};

// Compact JSON text, so a failed comparison shows both sides.
inline QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Types as a keyboard does, one key event per character (also non-ASCII).
inline void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `act`; when it opens the print centre, `read` sees it and it is then
// closed. False when no print centre opened.
inline bool catchPrintCentre(const std::function<void()> &act, const std::function<void(Varo_Dlg_Print &)> &read)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *centre = qobject_cast<Varo_Dlg_Print *>(widget);
            if (centre && centre->isVisible() && QApplication::activeModalWidget() == centre) {
                poll.stop();
                seen = true;
                read(*centre);
                centre->reject();
                return;
            }
        }
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto *centre = qobject_cast<Varo_Dlg_Print *>(QApplication::activeModalWidget()))
            centre->reject();
    });
    guard.start(8000);
    act();
    return seen;
}

// The texts a print list row shows, columns 1.. .
inline QStringList rowCells(QTreeWidget *tree, int row)
{
    return rowTexts(tree, row);
}

} // namespace varo::test
