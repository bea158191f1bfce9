/*
 * Builds the print list's form in code: a filter panel of labelled fields in a grid, a row of
 * coloured action buttons, a paging bar and a goods detail tree, all placed inside the given
 * dialog. setupUi has to run before retranslateUi, because it creates every widget that
 * retranslateUi writes text into; it then calls retranslateUi itself, clears the combo selections
 * and connects slots by object name. The object names set here must therefore match the dialog's
 * on_<name>_<signal> slots. The helpers in the anonymous namespace give each kind of field its
 * shared size, font and style sheet.
 */
#include "lists/Varo_Dlg_Print_Freight_Form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Serves as the dialog's default object name and as the translation context, so retranslateUi
// looks up every text under it.
const char kContext[] = "Varo_Dlg_Print_Freight_Class";
const QString kImages = QStringLiteral(":/Logistics/Resources/打印物流单/");

QFont yahei(int points)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(points);
    return font;
}

// Colour and font come from the label's style sheet rather than setFont, so they apply to every
// filter label alike.
QLabel *filterLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);\nfont: 12pt \"微软雅黑\";"));
    return label;
}

// %1 takes an optional font declaration. It is left empty for edits whose font is not set by the
// sheet.
const QString kEditStyle = QStringLiteral(
    "QLineEdit{border:1px solid rgb(213, 213, 213); border-radius:5px; padding-left:10px; padding-right:10px;%1}");

// With withFont false the sheet sets no font. Only lineEdit_batch is made that way, and it takes
// the widget's default font.
QLineEdit *filterEdit(QWidget *parent, const char *name, bool withFont = true)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(35);
    edit->setStyleSheet(kEditStyle.arg(withFont ? QStringLiteral(" font: 12pt \"微软雅黑\";") : QString()));
    return edit;
}

// The sheet has two placeholders: %1 is the optional font and %2 is the image folder for the
// drop-down arrow. With sheetFont false the caller sets the font itself, as combx_storeName does.
QComboBox *filterCombo(QWidget *parent, const char *name, bool sheetFont = true)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumHeight(35);
    combo->setStyleSheet(
        QStringLiteral(
            "QComboBox{border:1px solid rgb(213, 213, 213); border-radius:5px; padding-left:10px; "
            "padding-right:10px;%1}\n"
            "QComboBox::drop-down{image:url(%2more.png); background-repeat:no-repeat; background-position:center;}")
            .arg(sheetFont ? QStringLiteral(" font: 12pt \"微软雅黑\";") : QString(), kImages));
    return combo;
}

// A palette and a style sheet are both set. The palette gives the text white, or grey when
// disabled, in all three colour groups, while the sheet draws the rounded background and the
// pressed colour. autoDefault and default are off so that no action button becomes the button the
// dialog presses on Enter.
QPushButton *actionButton(QWidget *parent, const char *name, int minWidth, const QColor &back, const QColor &pressed)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumSize(minWidth, 35);
    button->setFont(yahei(12));
    button->setAutoDefault(false);
    button->setDefault(false);
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
            palette.setColor(group, role, back);
        palette.setColor(group, QPalette::ButtonText,
                         group == QPalette::Disabled ? QColor(120, 120, 120) : QColor(255, 255, 255));
    }
    button->setPalette(palette);
    button->setAutoFillBackground(false);
    button->setStyleSheet(QStringLiteral("QPushButton{background-color:%1; border-radius:5px;}\n"
                                         "QPushButton:pressed{background-color:%2;}")
                              .arg(back.name(), pressed.name()));
    return button;
}

QLabel *pageLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(yahei(12));
    label->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);"));
    return label;
}

// Fixed at 30 wide but expanding in height, so the button fills the 40px paging bar. Its arrow is
// the centred background image taken from the shared folder.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &image)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedWidth(30);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setAutoDefault(false);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:none; background-image:url(%1%2); background-repeat:no-repeat; "
                       "background-position:center;"
                       " color:#6db5e0; text-align:top; "
                       "padding-top:130px;}\nQPushButton:pressed{background-color:rgb(255, 255, 255);}")
            .arg(kImages, image));
    return button;
}

// Frameless, 50 wide and centred, so page numbers sit flush inside the grey paging bar.
QLineEdit *pageEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(50);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(yahei(12));
    edit->setStyleSheet(QStringLiteral("border:none;"));
    return edit;
}

} // namespace

void Varo_Form_Print_Freight::setupUi(QDialog *dialog)
{
    // A name the caller has already set is kept; only an unnamed dialog takes the context name.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(kContext);
    dialog->setEnabled(true);
    dialog->resize(980, 768);
    dialog->setStyleSheet(QStringLiteral("QDialog{background-color: rgb(246, 246, 252);}"));

    vl_main = new QVBoxLayout(dialog);
    vl_main->setObjectName("vl_main");
    vl_main->setSpacing(10);
    // No top or side margins, so the filter panel spans the dialog's full width; 10 is left at the
    // bottom.
    vl_main->setContentsMargins(0, 0, 0, 10);

    widget = new QWidget(dialog);
    widget->setObjectName("widget");
    // The fixed vertical policy keeps the filter panel at its own height, leaving all extra height
    // to the detail tree below.
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *panel = new QVBoxLayout(widget);
    panel->setContentsMargins(10, 10, 10, 10);

    auto *titleRow = new QHBoxLayout;
    lbl_title = new QLabel(widget);
    lbl_title->setObjectName("lbl_title");
    lbl_title->setMinimumSize(190, 37);
    // The text is right-aligned in a fixed 190 width and the logo is drawn at the left as a
    // background, which keeps the two from overlapping.
    lbl_title->setFixedWidth(190);
    lbl_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lbl_title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_title->setLayoutDirection(Qt::LeftToRight);
    lbl_title->setFont(yahei(20));
    lbl_title->setStyleSheet(QStringLiteral("color: rgb(99, 168, 220); background-image:url(%1logistics.png);"
                                            " background-repeat:no-repeat; background-position:left center;")
                                 .arg(kImages));
    lbl_search_type = new QLabel(widget);
    lbl_search_type->setObjectName("lbl_search_type");
    lbl_search_type->setAlignment(Qt::AlignCenter);
    lbl_search_type->setFont(yahei(12));
    lbl_search_type->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);"));
    // The switch is checkable and gets its look only from its two background images, which swap
    // when the checked state changes.
    btn_switch = new QPushButton(widget);
    btn_switch->setObjectName("btn_switch");
    btn_switch->setFixedSize(52, 26);
    btn_switch->setCheckable(true);
    btn_switch->setFocusPolicy(Qt::NoFocus);
    btn_switch->setAutoDefault(false);
    btn_switch->setStyleSheet(QStringLiteral(
        "QPushButton{border:none; background-image:url(:/Other/Resources/Other/close.png); background-repeat:no-repeat;"
        " background-position:center; color:#6db5e0; text-align:top; padding-top:130px;}\n"
        "QPushButton:checked{background-image:url(:/Other/Resources/Other/open.png);}"));
    titleRow->addWidget(lbl_title);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(lbl_search_type);
    titleRow->addWidget(btn_switch);
    panel->addLayout(titleRow);
    panel->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    gridLayout = new QGridLayout;
    gridLayout->setSpacing(10);
    // Each field goes two columns to the right of its label, with one column between them. Groups
    // start at columns 0, 4 and 8, so a label at 4 puts its field at 6; the spacers at 3 and 7
    // separate the groups.
    auto place = [this](QLabel *label, QWidget *field, int row, int column) {
        gridLayout->addWidget(label, row, column);
        gridLayout->addWidget(field, row, column + 2);
    };
    label_10 = filterLabel(widget, "label_10");
    ledt_outbound_number = filterEdit(widget, "ledt_outbound_number");
    place(label_10, ledt_outbound_number, 0, 0);
    label_9 = filterLabel(widget, "label_9");
    ledt_order_number = filterEdit(widget, "ledt_order_number");
    place(label_9, ledt_order_number, 0, 4);
    label_4 = filterLabel(widget, "label_4");
    ledt_freight_number = filterEdit(widget, "ledt_freight_number");
    place(label_4, ledt_freight_number, 0, 8);
    gridLayout->addItem(new QSpacerItem(20, 20), 0, 3);
    gridLayout->addItem(new QSpacerItem(20, 20), 0, 7);
    gridLayout->addItem(new QSpacerItem(40, 20), 0, 13);

    label_2 = filterLabel(widget, "label_2");
    combx_carrier = filterCombo(widget, "combx_carrier");
    combx_carrier->setEditable(false);
    combx_carrier->setDuplicatesEnabled(false);
    place(label_2, combx_carrier, 1, 0);
    label_8 = filterLabel(widget, "label_8");
    ledt_source_number = filterEdit(widget, "ledt_source_number");
    place(label_8, ledt_source_number, 1, 4);
    label_25 = filterLabel(widget, "label_25");
    ledt_itemNumber = filterEdit(widget, "ledt_itemNumber");
    place(label_25, ledt_itemNumber, 1, 8);

    label_20 = filterLabel(widget, "label_20");
    combx_storeName = filterCombo(widget, "combx_storeName", false);
    combx_storeName->setFont(yahei(12));
    place(label_20, combx_storeName, 2, 0);
    label_5 = filterLabel(widget, "label_5");
    // The batch filter is an editable combo and a line edit side by side with no spacing. It is
    // placed by hand at column 6 because place takes a single widget.
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    combx_batch_index = filterCombo(widget, "combx_batch_index");
    combx_batch_index->setEditable(true);
    lineEdit_batch = filterEdit(widget, "lineEdit_batch", false);
    horizontalLayout_2->addWidget(combx_batch_index);
    horizontalLayout_2->addWidget(lineEdit_batch);
    gridLayout->addWidget(label_5, 2, 4);
    gridLayout->addLayout(horizontalLayout_2, 2, 6);
    label_11 = filterLabel(widget, "label_11");
    combx_type = filterCombo(widget, "combx_type");
    place(label_11, combx_type, 2, 8);
    btn_more = new QPushButton(widget);
    btn_more->setObjectName("btn_more");
    btn_more->setFixedSize(30, 30);
    btn_more->setCheckable(true);
    btn_more->setFlat(true);
    btn_more->setAutoDefault(false);
    btn_more->setStyleSheet(QStringLiteral("QPushButton{background-color:rgb(81, 153, 233); border-radius:5px; "
                                           "image:url(:/Main/Resources/main/Triangle.png);}\n"
                                           "QPushButton:pressed{background-color:rgb(51, 123, 203);}\n"
                                           "QPushButton:checked{image:url(:/Main/Resources/main/Triangleup.png);}"));
    // btn_more sits alone in column 13, whose width the row-0 spacer also holds. When checked, its
    // arrow image changes to the upward one.
    gridLayout->addWidget(btn_more, 2, 13);

    label_21 = filterLabel(widget, "label_21");
    ledt_storeroomName = filterEdit(widget, "ledt_storeroomName");
    place(label_21, ledt_storeroomName, 3, 0);
    label_14 = filterLabel(widget, "label_14");
    combx_outboundState = filterCombo(widget, "combx_outboundState");
    place(label_14, combx_outboundState, 3, 4);
    label_6 = filterLabel(widget, "label_6");
    combx_level = filterCombo(widget, "combx_level");
    place(label_6, combx_level, 3, 8);
    label_24 = filterLabel(widget, "label_24");
    ledt_platOrderNumber = filterEdit(widget, "ledt_platOrderNumber");
    // The store-room, outbound-state, level and platform-number fields fill rows 3 and 4, below
    // btn_more.
    place(label_24, ledt_platOrderNumber, 4, 0);
    panel->addLayout(gridLayout);
    panel->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // The buttons are added in this order, left to right. All are 140 wide except btn_hold at 120;
    // the trailing spacer pushes them to the left.
    btn_search = actionButton(widget, "btn_search", 140, QColor(47, 163, 105), QColor(17, 133, 75));
    btn_print = actionButton(widget, "btn_print", 140, QColor(81, 153, 233), QColor(51, 123, 203));
    btn_hold = actionButton(widget, "btn_hold", 120, QColor(220, 69, 0), QColor(200, 38, 38));
    btn_changeCarrier = actionButton(widget, "btn_changeCarrier", 140, QColor(241, 157, 82), QColor(220, 153, 58));
    btn_fillElectronic = actionButton(widget, "btn_fillElectronic", 140, QColor(81, 153, 233), QColor(51, 123, 203));
    btn_fillNumber = actionButton(widget, "btn_fillNumber", 140, QColor(81, 153, 233), QColor(51, 123, 203));
    for (QPushButton *button : {btn_search, btn_print, btn_hold, btn_changeCarrier, btn_fillElectronic, btn_fillNumber})
        actions->addWidget(button);
    actions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    panel->addLayout(actions);
    vl_main->addWidget(widget);

    verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(10);
    // Keeps the style's default top and bottom margins and sets only the sides, to 10.
    const QMargins defaults = verticalLayout_2->contentsMargins();
    verticalLayout_2->setContentsMargins(10, defaults.top(), 10, defaults.bottom());

    wg_page = new QWidget(dialog);
    wg_page->setObjectName("wg_page");
    wg_page->setFixedHeight(40);
    // The #wg_page selector limits the grey background to the bar itself, so the labels and edits
    // inside it do not inherit it.
    wg_page->setStyleSheet(QStringLiteral("QWidget#wg_page{background-color: rgb(221, 221, 221);}"));
    auto *bar = new QHBoxLayout(wg_page);
    bar->setContentsMargins(10, 0, 10, 0);
    label_16 = pageLabel(wg_page, "label_16");
    lineEdit_pageSize = pageEdit(wg_page, "lineEdit_pageSize");
    label_17 = pageLabel(wg_page, "label_17");
    label_22 = pageLabel(wg_page, "label_22");
    label_totalCount = pageLabel(wg_page, "label_totalCount");
    label_23 = pageLabel(wg_page, "label_23");
    label_18 = pageLabel(wg_page, "label_18");
    label_checkedCount = pageLabel(wg_page, "label_checkedCount");
    label_19 = pageLabel(wg_page, "label_19");
    btn_first = pageButton(wg_page, "btn_first", QStringLiteral("front—01.png"));
    btn_pre = pageButton(wg_page, "btn_pre", QStringLiteral("front.png"));
    label_15 = pageLabel(wg_page, "label_15");
    lineEdit_pageNumber = pageEdit(wg_page, "lineEdit_pageNumber");
    label = pageLabel(wg_page, "label");
    label_13 = pageLabel(wg_page, "label_13");
    label_totalPageNumber = pageLabel(wg_page, "label_totalPageNumber");
    label_12 = pageLabel(wg_page, "label_12");
    btn_next = pageButton(wg_page, "btn_next", QStringLiteral("after.png"));
    btn_last = pageButton(wg_page, "btn_last", QStringLiteral("after-02.png"));
    // The casts give the initializer list a single element type when labels and line edits are
    // mixed. The lists of labels only, below, need none.
    for (QWidget *w : {static_cast<QWidget *>(label_16), static_cast<QWidget *>(lineEdit_pageSize),
                       static_cast<QWidget *>(label_17)})
        bar->addWidget(w);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    for (QWidget *w : {label_22, label_totalCount, label_23})
        bar->addWidget(w);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    for (QWidget *w : {label_18, label_checkedCount, label_19})
        bar->addWidget(w);
    // This expanding spacer pushes the navigation controls to the right end of the bar.
    bar->addItem(new QSpacerItem(582, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget *w :
         {static_cast<QWidget *>(btn_first), static_cast<QWidget *>(btn_pre), static_cast<QWidget *>(label_15),
          static_cast<QWidget *>(lineEdit_pageNumber), static_cast<QWidget *>(label), static_cast<QWidget *>(label_13),
          static_cast<QWidget *>(label_totalPageNumber), static_cast<QWidget *>(label_12),
          static_cast<QWidget *>(btn_next), static_cast<QWidget *>(btn_last)})
        bar->addWidget(w);
    verticalLayout_2->addWidget(wg_page);

    treeWidget_detail = new QTreeWidget(dialog);
    treeWidget_detail->setObjectName("treeWidget_detail");
    // Twelve columns, matching the twelve header texts set in retranslateUi.
    treeWidget_detail->setColumnCount(12);
    treeWidget_detail->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget_detail->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeWidget_detail->setAlternatingRowColors(true);
    treeWidget_detail->setRootIsDecorated(false);
    treeWidget_detail->setIndentation(20);
    treeWidget_detail->setItemsExpandable(true);
    treeWidget_detail->setEditTriggers(QAbstractItemView::AllEditTriggers);
    treeWidget_detail->setFocusPolicy(Qt::WheelFocus);
    treeWidget_detail->setAutoScroll(true);
    treeWidget_detail->setAutoScrollMargin(16);
    treeWidget_detail->setFont(QFont(QStringLiteral("微软雅黑")));
    treeWidget_detail->header()->setDefaultSectionSize(100);
    treeWidget_detail->header()->setCascadingSectionResizes(true);
    // The last column stretches, so the columns fill the tree's width as the dialog is resized.
    treeWidget_detail->header()->setStretchLastSection(true);
    treeWidget_detail->setStyleSheet(QStringLiteral(
        "QHeaderView::section{padding-left:10px; color:rgb(50, 50, 50); font:15px \"微软雅黑\";"
        " background-color:rgb(221, 221, 221); border:none; height:60px;}\n"
        "QTreeView{font:14px \"微软雅黑\"; border:none; background:transparent;}\n"
        "QTreeView::item:selected{color:white; background-color:rgb(115, 122, 255);}\n"
        "QTreeView::item{background-color:white; border-top:1px solid #dcdcdc; border-bottom:1px solid #dcdcdc;"
        " height:70px; margin-bottom:10px;}\n"
        "QTreeView::item:first{padding-left:10px; border-left:1px solid #dcdcdc;}\n"
        "QTreeView::item:last{border-right:1px solid #dcdcdc;}\n"
        "QScrollBar:vertical{width:16px; border:none; background-image:url(:/Other/Resources/Other/scrollbar_bg.png);"
        " padding-top:5px; padding-bottom:5px;}\n"
        "QScrollBar::handle:vertical{image:url(:/Other/Resources/Other/scrollbar_normal.png); min-height:20px; "
        "width:8px;}\n"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height:0px;}\n"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:none;}"));
    // Four placeholder rows are made here, and retranslateUi writes the placeholder text into at
    // most these four.
    for (int i = 0; i < 4; ++i)
        new QTreeWidgetItem(treeWidget_detail);
    verticalLayout_2->addWidget(treeWidget_detail);
    vl_main->addLayout(verticalLayout_2);

    retranslateUi(dialog);
    // After retranslateUi has filled the combos, these five show no item. combx_storeName is left
    // out, so it keeps the item that its first insert made current.
    for (QComboBox *combo : {combx_outboundState, combx_level, combx_type, combx_carrier, combx_batch_index})
        combo->setCurrentIndex(-1);
    // Must come last: it connects signals to slots by object name, so every named widget must
    // already exist, for example btn_search's clicked to on_btn_search_clicked.
    QMetaObject::connectSlotsByName(dialog);
}

void Varo_Form_Print_Freight::retranslateUi(QDialog *)
{
    // Every text is looked up under kContext, the same context that setupUi gives an unnamed
    // dialog.
    auto tr = [](const char *text) { return QCoreApplication::translate(kContext, text); };
    lbl_title->setText(tr("打印物流单"));
    lbl_search_type->setText(tr("查询未打印"));
    btn_switch->setText(tr("PushButton"));
    btn_more->setText(QString());
    label_10->setText(tr("出库单号："));
    label_9->setText(tr("订单号："));
    label_4->setText(tr("物流单号："));
    label_2->setText(tr("物流公司："));
    label_8->setText(tr("来源发货单号："));
    label_25->setText(tr("商品代码："));
    label_20->setText(tr("店铺名称："));
    label_5->setText(tr("批次："));
    label_11->setText(tr("类型："));
    label_21->setText(tr("库房名称："));
    label_14->setText(tr("出库状态："));
    label_6->setText(tr("优先级："));
    label_24->setText(tr("平台单号："));
    const QString placeholder = tr("新建项目");
    // Clears the combo first, so a repeated call does not pile up items. Each insert at index 0
    // adds the same placeholder; a count of 3 gives three identical entries.
    auto refill = [&](QComboBox *combo, int count) {
        combo->clear();
        for (int i = 0; i < count; ++i)
            combo->insertItem(0, placeholder);
    };
    refill(combx_storeName, 5);
    refill(combx_carrier, 3);
    refill(combx_batch_index, 5);
    // Only combx_batch_index is editable, so its edit line is emptied. In the other combos an
    // empty text matches no item.
    for (QComboBox *combo : {combx_outboundState, combx_level, combx_type, combx_batch_index})
        combo->setCurrentText(QString());
    btn_search->setText(tr("查询F3"));
    btn_print->setText(tr("物流单打印"));
    btn_hold->setText(tr("拦截"));
    btn_changeCarrier->setText(tr("更改物流公司"));
    btn_fillElectronic->setText(tr("填充电子面单"));
    btn_fillNumber->setText(tr("填充单号"));
    label_16->setText(tr("显示"));
    lineEdit_pageSize->setText(tr("10"));
    label_17->setText(tr("条"));
    label_22->setText(tr("共"));
    label_totalCount->setText(tr("10"));
    label_23->setText(tr("条"));
    label_18->setText(tr("已选中"));
    label_checkedCount->setText(tr("10"));
    label_19->setText(tr("条"));
    label_15->setText(tr("第"));
    lineEdit_pageNumber->setText(tr("1"));
    label->setText(tr("页"));
    label_13->setText(tr("/"));
    label_totalPageNumber->setText(tr("100"));
    label_12->setText(tr("页"));
    // Column 0 has an empty caption; the other eleven name the goods detail columns.
    const char *headers[] = {"",         "收件人",   "联系电话", "收件地址", "商品代码", "商品名称",
                             "规格代码", "规格名称", "单位",     "数量",     "买家备注", "卖家备注"};
    QTreeWidgetItem *header = treeWidget_detail->headerItem();
    for (int i = 0; i < 12; ++i)
        header->setText(i, tr(headers[i]));
    // Sorting is switched off while the rows' text is written, so no row moves mid-loop and index
    // i keeps pointing at the next row. The earlier state is restored afterwards.
    const bool sorting = treeWidget_detail->isSortingEnabled();
    treeWidget_detail->setSortingEnabled(false);
    // The i < 4 bound limits the loop to the four rows that setupUi created.
    for (int i = 0; i < treeWidget_detail->topLevelItemCount() && i < 4; ++i)
        treeWidget_detail->topLevelItem(i)->setText(0, placeholder);
    treeWidget_detail->setSortingEnabled(sorting);
}
