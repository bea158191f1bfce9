#pragma once
// Driving the paged document lists in tests: their widgets by name, a row's
// check clicked as the operator clicks it, and a call's own parameters
// without the ones every call carries.

#include "tests/support/ListTestHelpers.h"
#include "tests/support/TestRouterService.h"

#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace varo::test {

// A list as the main window opens it, shown and active (edition 4 leaves
// showing to exec).
template <typename List> std::unique_ptr<List> openList()
{
    auto list = std::make_unique<List>();
    list->show();
    list->activateWindow();
    if (!QTest::qWaitForWindowActive(list.get()))
        qWarning("the list never became active");
    return list;
}

// The parameters a list chose, without the common ones the client adds.
inline QJsonObject ownParams(const RouterCall &call)
{
    QJsonObject params = call.params;
    for (const char *common : {"method", "app_key", "session", "timestamp", "format", "sign_method", "v"})
        params.remove(QLatin1String(common));
    return params;
}

inline QString textOf(QDialog &dialog, const char *name)
{
    if (auto *label = dialog.findChild<QLabel *>(name))
        return label->text();
    if (auto *edit = dialog.findChild<QLineEdit *>(name))
        return edit->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

inline QTreeWidget *listTree(QDialog &dialog)
{
    return dialog.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
}

// Clicks the checks of these rows, in the order given.
inline void clickRows(QDialog &dialog, const QList<int> &rows)
{
    clickChecks(listTree(dialog), rows);
}

// The rows whose checks are checked, top to bottom.
inline QList<int> checkedRows(QDialog &dialog)
{
    return checkedRowNumbers(listTree(dialog));
}

// Replaces the page size or page field and presses Return in it.
inline void typeAndReturn(QDialog &dialog, const char *field, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace varo::test
