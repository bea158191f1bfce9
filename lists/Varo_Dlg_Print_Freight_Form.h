#pragma once
// The static widgets of the waybill print list: title row with the printed /
// unprinted switch, the filter grid (four "more" filters in rows 3 and 4),
// the action buttons, the page bar and the detail tree. No logic here; the
// dialog completes it (title bar, results list, combo contents).

#include <QString>

class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

struct Varo_Form_Print_Freight
{
    QVBoxLayout *vl_main = nullptr;
    QWidget *widget = nullptr;
    QLabel *lbl_title = nullptr, *lbl_search_type = nullptr;
    QPushButton *btn_switch = nullptr, *btn_more = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_10 = nullptr, *label_9 = nullptr, *label_4 = nullptr, *label_2 = nullptr, *label_8 = nullptr,
           *label_25 = nullptr, *label_20 = nullptr, *label_5 = nullptr, *label_11 = nullptr, *label_21 = nullptr,
           *label_14 = nullptr, *label_6 = nullptr, *label_24 = nullptr;
    QLineEdit *ledt_outbound_number = nullptr, *ledt_order_number = nullptr, *ledt_freight_number = nullptr,
              *ledt_source_number = nullptr, *ledt_itemNumber = nullptr, *ledt_storeroomName = nullptr,
              *ledt_platOrderNumber = nullptr, *lineEdit_batch = nullptr;
    QComboBox *combx_carrier = nullptr, *combx_storeName = nullptr, *combx_batch_index = nullptr, *combx_type = nullptr,
              *combx_outboundState = nullptr, *combx_level = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *btn_search = nullptr, *btn_print = nullptr, *btn_hold = nullptr, *btn_changeCarrier = nullptr,
                *btn_fillElectronic = nullptr, *btn_fillNumber = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *wg_page = nullptr;
    QLabel *label_16 = nullptr, *label_17 = nullptr, *label_22 = nullptr, *label_totalCount = nullptr,
           *label_23 = nullptr, *label_18 = nullptr, *label_checkedCount = nullptr, *label_19 = nullptr,
           *label_15 = nullptr, *label = nullptr, *label_13 = nullptr, *label_totalPageNumber = nullptr,
           *label_12 = nullptr;
    QLineEdit *lineEdit_pageSize = nullptr, *lineEdit_pageNumber = nullptr;
    QPushButton *btn_first = nullptr, *btn_pre = nullptr, *btn_next = nullptr, *btn_last = nullptr;
    QTreeWidget *treeWidget_detail = nullptr;

    // Builds the form on `dialog` and connects its on_<object>_<signal> slots.
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};
