#pragma once
// What the invoice list and the outbound-order print list share: their
// pictures, the row check box and cell labels, the page label's text, row
// selection by a clicked cell and columns that follow the header bar.

#include <QList>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class Varo_Wg_Header;

// Registers the pictures of both lists (shared list pictures and title icons).
void initDocumentListResources();

// Opens the list as the edition wants it (full screen in 4, else modal and
// maximised), puts the title bar without its close button at the top of
// `top` with its back button on `backSlot`, and keeps every button from
// being the default. Call after setting up the form.
Varo_Wg_Header *setUpListWindow(QDialog *dialog, QBoxLayout *top, const char *backSlot);

// No push button of the dialog, the title bar's included, is ever the
// default button: Return in a field never clicks anything.
void keepButtonsFromDefault(QWidget *dialog);

// A row's check box: 60 x 38, drawn with the list's indicator pictures.
QCheckBox *makeRowCheckBox();

// The cell label of `column`, elided to the column's current width.
void setCellLabel(QTreeWidget *tree, QTreeWidgetItem *item, int column, const QString &text, QObject *receiver,
                  const char *slot);

// "页/N页", the page label of both lists.
QString pageCountText(int pages);

// Selects only the row of the cell label that sent the click.
void selectRowOfLabel(QTreeWidget *tree, QObject *label);

// Section i of the tree's hidden header takes the width of headerWidgets[i].
void matchColumnsToHeader(QTreeWidget *tree, const QList<QWidget *> &headerWidgets);
