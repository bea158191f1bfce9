#pragma once
// Putaway orders and storeroom locators as the service sends them, and the
// putaway distribution dialog under test: the local router service with the
// client pointed at it, the messages answered, the program's folder in a
// fresh temporary folder (the drafts go there), and ways to reach a line's
// widgets and to type into whatever has the focus, as a scanner does.

#include "platform/Varo_Process.h"
#include "putaway/Varo_Dlg_Putaway_Detail.h"
#include "service/records/PutawayOrder.h"
#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/TestRouterService.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace varo::test {

inline QJsonObject putawayLine(const QString &id, const QString &barcode, double quantity,
                               const QString &plannedLocator = QString(), const QString &itemName = QString())
{
    return QJsonObject{{"id", id},
                       {"itemNumber", "NO-" + id},
                       {"itemName", itemName.isEmpty() ? "商品" + id : itemName},
                       {"itemSpecCode", "SPEC-" + id},
                       {"itemSpecName", "默认"},
                       {"itemBarcode", barcode},
                       {"itemUom", "件"},
                       {"lotNumber", "LOT-" + id},
                       {"toLocatorName", plannedLocator},
                       {"quantity", quantity}};
}

inline PutawayOrder putawayOrder(const QString &number, const QJsonArray &lines, bool posted = false)
{
    return PutawayOrder(QJsonObject{{"putawayHead", QJsonObject{{"id", "8200001"},
                                                                {"number", number},
                                                                {"storeroomId", "5100001"},
                                                                {"rowVersion", "7"},
                                                                {"type", "RECEIPT"},
                                                                {"isPosted", posted}}},
                                    {"putawayLineList", lines}});
}

inline QJsonObject locator(const QString &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"type", "STORAGE"}};
}

// The storeroom's locators of most cases: A-01 .. A-03 and B-01.
inline QJsonArray standardLocators()
{
    return {locator("61", "A-01"), locator("62", "A-02"), locator("63", "A-03"), locator("64", "B-01")};
}

struct PutawayDetailFixture
{
    TestRouterService service;
    DialogAnswerer answerer;
    RecordingSoundPlayer sounds;
    QTemporaryDir programFolder;
    std::unique_ptr<Varo_Dlg_Putaway_Detail> dialog;

    // Scripted: the standard locators and a plain success for submissions;
    // otherwise the service answers from the fixture folder it is given.
    explicit PutawayDetailFixture(bool scripted = true)
    {
        service.start();
        useTestService(service);
        if (scripted) {
            service.setReply(LocatorByTypeFindRequest::methodName(), RouterReply::result(standardLocators()));
            service.setReply(UpdatePutAwayDistBatchRequest::methodName(), RouterReply::result({}));
        }
        Varo_Process::setExecutableDirectory(programFolder.path());
    }
    ~PutawayDetailFixture()
    {
        dialog.reset();
        Varo_Process::setExecutableDirectory(QString());
    }

    QString draftFolder() const { return programFolder.filePath(QStringLiteral("putaway")); }

    // Opens the dialog as the station does and waits until every line has
    // its row (the draft question, if any, answered by the answerer).
    // `made` runs once the dialog exists, before anything of it is shown.
    bool open(const PutawayOrder &order, const std::function<void(Varo_Dlg_Putaway_Detail *)> &made = {})
    {
        dialog.reset(new Varo_Dlg_Putaway_Detail(order, nullptr));
        if (made)
            made(dialog.get());
        const int lines = order.putawayLineList().size();
        if (!QTest::qWaitFor([&] { return tree()->topLevelItemCount() == lines && !coverShown(); }, 5000))
            return false;
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }

    QTreeWidget *tree() const { return dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget")); }
    QLineEdit *scanEntry() const { return dialog->findChild<QLineEdit *>(QStringLiteral("ledt_scan")); }

    // The progress cover of the row building is shown.
    static bool coverShown()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->inherits("Varo_Dlg_Http"))
                return true;
        }
        return false;
    }

    QWidget *container(int line) const
    {
        QTreeWidgetItem *row = tree()->topLevelItem(line);
        return row ? tree()->itemWidget(row, 6) : nullptr;
    }
    QComboBox *locatorBox(int line) const
    {
        return container(line)->findChild<QComboBox *>(QStringLiteral("combx_locate"));
    }
    QLineEdit *countEntry(int line) const
    {
        return container(line)->findChild<QLineEdit *>(QStringLiteral("ledt_count"));
    }
    QPushButton *addButton(int line) const
    {
        return container(line)->findChild<QPushButton *>(QStringLiteral("btn_add"));
    }
    QTreeWidget *assigned(int line) const
    {
        return container(line)->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Acutal"));
    }
    QString cell(int line, int column) const
    {
        const auto *label = qobject_cast<QLabel *>(tree()->itemWidget(tree()->topLevelItem(line), column));
        return label ? label->text() : QString();
    }

    // A line's assignment rows as "locator | count".
    QStringList rows(int line) const
    {
        QStringList texts;
        QTreeWidget *list = assigned(line);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1));
        return texts;
    }

    // Fills a line's locator box and count field as an operator leaves them.
    void setPending(int line, const QString &locatorText, const QString &count)
    {
        locatorBox(line)->setEditText(locatorText);
        countEntry(line)->setText(count);
    }
    // Adds an assignment row through the line's own add button.
    void addRow(int line, const QString &locatorText, const QString &count)
    {
        setPending(line, locatorText, count);
        addButton(line)->click();
    }

    // The widget that has the keyboard; after a message closes the window
    // system gives the dialog its activation back a moment later.
    static QWidget *focused()
    {
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        return QApplication::focusWidget();
    }
    // Scanner text into the focused widget, ended with Return.
    static void scan(const QString &text)
    {
        QWidget *target = focused();
        QVERIFY2(target, "nothing has the keyboard");
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    }
    void key(Qt::Key key) const
    {
        QWidget *target = focused();
        QTest::keyClick(target ? target : dialog.get(), key);
    }

    // The texts of the informations and questions shown, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const DialogAnswerer::Shown &shown : answerer.shown())
            texts.append(shown.text);
        return texts;
    }

    QList<RouterCall> submissions() const { return service.calls(UpdatePutAwayDistBatchRequest::methodName()); }
};

} // namespace varo::test
