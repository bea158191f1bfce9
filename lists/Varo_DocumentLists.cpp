/*
 * Shared setup for the document lists: registers their resource pictures once, puts a header bar
 * over a list window, keeps push buttons from reacting to Enter, and makes the row check boxes and
 * cell labels in a common style. The label helpers pair with selectRowOfLabel, which finds a row
 * again through the label's "item" property.
 */
#include "lists/Varo_DocumentLists.h"

#include "lists/Varo_ListResources.h"
#include "service/Varo_Session.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kRowCheckStyle =
    QStringLiteral("QCheckBox { padding-left: 20px; color: #5c5c5c; }\n"
                   "QCheckBox::indicator { width: 20px; height: 20px; }\n"
                   "QCheckBox::indicator:unchecked { image: url(:/Logistics/Resources/打印物流单/check_normal.png); }\n"
                   "QCheckBox::indicator:checked { image: url(:/Logistics/Resources/打印物流单/check_press.png); }");
const QString kCellStyle = QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: rgb(0, 0, 0); }");

} // namespace

void initDocumentListResources()
{
    initListResources();
    // The static local runs the lambda once per process, so later dialogs do not register the
    // resource again.
    static const bool registered = [] {
        Q_INIT_RESOURCE(documentlists);
        return true;
    }();
    Q_UNUSED(registered);
}

Varo_Wg_Header *setUpListWindow(QDialog *dialog, QBoxLayout *top, const char *backSlot)
{
    showWindowByEdition(dialog, isFullScreenEdition());
    auto *header = new Varo_Wg_Header(dialog);
    header->setCloseButtonVisible(false);
    // Index 0 puts the header above everything else in the top layout.
    top->insertWidget(0, header);
    header->connectMainButton(dialog, backSlot);
    // Runs after the header is added, so the header's own buttons are among the dialog's children
    // and are cleared too.
    keepButtonsFromDefault(dialog);
    return header;
}

void keepButtonsFromDefault(QWidget *dialog)
{
    // A dialog presses its default or auto-default button on Enter; clearing both stops Enter in a
    // field from clicking a button.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QCheckBox *makeRowCheckBox()
{
    auto *box = new QCheckBox;
    box->setFixedSize(60, 38);
    box->setStyleSheet(kRowCheckStyle);
    return box;
}

void setCellLabel(QTreeWidget *tree, QTreeWidgetItem *item, int column, const QString &text, QObject *receiver,
                  const char *slot)
{
    QFont font = tree->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    tree->setItemWidget(item, column,
                        Varo_WidgetHelpers::makeCellLabelWithFont(item, text, font, Qt::AlignLeft | Qt::AlignVCenter,
                                                                  kCellStyle, tree->header()->sectionSize(column),
                                                                  receiver, slot));
}

QString pageCountText(int pages)
{
    // Five pages give "页/5页".
    return QStringLiteral("页/") + QString::number(pages) + QStringLiteral("页");
}

void selectRowOfLabel(QTreeWidget *tree, QObject *label)
{
    // A null label leaves the selection as it was; a label whose row is gone still clears it.
    if (!label)
        return;
    auto *row = label->property("item").value<QTreeWidgetItem *>();
    tree->clearSelection();
    if (row && tree->indexOfTopLevelItem(row) >= 0)
        row->setSelected(true);
}

void matchColumnsToHeader(QTreeWidget *tree, const QList<QWidget *> &headerWidgets)
{
    // Header widget i sizes column i, so the select-all box sets the width of column 0.
    for (int i = 0; i < headerWidgets.size(); ++i)
        tree->header()->resizeSection(i, headerWidgets.at(i)->width());
}
