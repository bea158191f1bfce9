#pragma once
// The invoice list: invoice rows of outbound orders, a page at a time, found
// by date range and numbers, switched between unprinted and printed ones.
// The checked rows go to the print centre's invoice operation, which marks
// them as printed on the service; nothing is printed on paper here.

#include "service/records/OutboundInvoicing.h"

#include <QDialog>
#include <QMap>

namespace Ui {
class Varo_Dlg_Invoice_Class;
}

class QTreeWidget;
class QTreeWidgetItem;
class Varo_ListFrame;

class Varo_Dlg_Invoice : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Invoice(QWidget *parent = nullptr);
    ~Varo_Dlg_Invoice() override;

    // Queries `page` (kept inside 1..last) with the current filters.
    void findByPage(int page);
    // Empties the list and the page bar without a query.
    void resetList();
    void fillInvoiceRow(QTreeWidget *tree, QTreeWidgetItem *item, const OutboundInvoicing &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void on_btn_print_clicked();
    void slot_btn_main_clicked();
    void on_ledt_page_size_textChanged(const QString &text);

private:
    // One page: rows and record map replaced; the reply's total, or -1 after
    // a failure the operator has been told.
    int queryPage(int page, int pageSize);

    Ui::Varo_Dlg_Invoice_Class *ui; // owned
    Varo_ListFrame *m_frame;        // child
    // Id -> record of the rows on display; a later row with the same id wins.
    QMap<QString, OutboundInvoicing> m_records;
    // The last size typed as a number: other text leaves it in force.
    int m_pageSize = 10;
};
