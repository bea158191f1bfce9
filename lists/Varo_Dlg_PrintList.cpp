/*
 * The base for the print list dialogs. setUpList takes the form's widgets, puts a title bar on top
 * and wires the page bar and row checks, and the page bar's query calls queryPage. A page query
 * runs through runPageQuery, which empties the rows before the call; the caller then adds each
 * record with addRow, which keeps the record's JSON on its row, and finishes with endRows. Page
 * buttons and Return in the page fields pass filtersAccepted first, and switching between printed
 * and unprinted clears everything without a query. checkedRecords returns the JSON of the checked
 * rows.
 */
#include "lists/Varo_Dlg_PrintList.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "service/Varo_Session.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_SearchKey.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"

// The pictures of the print lists live in the static core library's
// resources, which must be registered by a call (outside any namespace).
static void initPrintListResources()
{
    // The local static runs the registration once, on the first call.
    static const bool registered = [] {
        Q_INIT_RESOURCE(printlists);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Row check boxes use the list's own images for the normal and checked states.
const QString kRowBoxStyle =
    QStringLiteral("QCheckBox{padding-left:20px;color:#5c5c5c;}"
                   "QCheckBox::indicator{image:url(:/Logistics/Resources/打印物流单/check_normal.png);}"
                   "QCheckBox::indicator:checked{image:url(:/Logistics/Resources/打印物流单/check_press.png);}");
const QString kCellStyle = QStringLiteral("QLabel{font:12pt \"微软雅黑\";color:rgb(0, 0, 0);}");

} // namespace

Varo_Dlg_PrintList::Varo_Dlg_PrintList(QWidget *parent)
    : QDialog(parent)
{
    initPrintListResources();
}

void Varo_Dlg_PrintList::setUpList(const Widgets &widgets)
{
    // Stored first, because every step below and every later call reads the widgets from
    // m_widgets.
    m_widgets = widgets;
    showWindowByEdition(this, isFullScreenEdition());

    titleBar = new Varo_Wg_Header(this);
    titleBar->setCloseButtonVisible(false);
    // Index 0 puts the title bar above everything else in the main layout.
    m_widgets.vl_main->insertWidget(0, titleBar);
    titleBar->connectMainButton(this, SLOT(slot_btn_main_clicked()));

    m_widgets.btn_preview->hide();
    m_widgets.treeWidget->clear();

    Varo_PagedList::Fields fields{m_widgets.ledt_page_size, m_widgets.ledt_page_number, m_widgets.lbl_totalCount,
                                  m_widgets.lbl_total_page};
    fields.pageCountText = QStringLiteral("页/%1页");
    pages.setFields(fields);
    pages.setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });
    // Column 0 holds the check boxes, and the count label shows how many rows are checked.
    checks = new Varo_ListChecks(m_widgets.treeWidget, m_widgets.cb_select_all, m_widgets.lbl_check_count, 0, this);
    // checks->remember() runs before every page query.
    pages.setBeforeQuery([this] { checks->remember(); });

    Varo_SearchKey::install(this, m_widgets.btn_search);

    m_widgets.lbl_check_count->setText(QStringLiteral("0"));
    m_widgets.lbl_totalCount->setText(QStringLiteral("0"));
}

Varo_CallResult Varo_Dlg_PrintList::runPageQuery(const ApiRequest &request, const QString &busyText,
                                                 const QString &failureText)
{
    // The tree is cleared before the call, so a failed query leaves an empty list. On success the
    // fill stays open, and the caller must finish with endRows after adding its rows.
    beginRows();
    const Varo_CallResult result = Varo_Call::run(request, busyText, failureText);
    if (!result.ok()) {
        endRows();
        activateWindow();
    }
    return result;
}

int Varo_Dlg_PrintList::totalCount(const Varo_CallResult &result)
{
    // A number or a numeric string both read as an int, and a missing key reads as 0.
    return result.reply.value(QStringLiteral("totalCount")).toVariant().toInt();
}

void Varo_Dlg_PrintList::beginRows()
{
    m_widgets.treeWidget->clear();
    checks->beginFill();
}

QTreeWidgetItem *Varo_Dlg_PrintList::addRow(const QJsonObject &record, const QString &id, const QStringList &labels)
{
    QTreeWidget *tree = m_widgets.treeWidget;
    auto *item = new QTreeWidgetItem();
    // The item is added before its widgets, because setItemWidget needs the item in the tree.
    tree->addTopLevelItem(item);
    // The whole record rides on the row for checkedRecords.
    item->setData(0, RecordRole, record);

    auto *box = new QCheckBox();
    box->setFixedSize(60, 38);
    box->setStyleSheet(kRowBoxStyle);
    checks->addRowBox(item, box, id);

    QFont font = tree->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    // Label i fills column i + 1 at the header's current width, and clicking it selects the row.
    for (int i = 0; i < labels.size(); ++i) {
        const int column = i + 1;
        LabelClicked *label = Varo_WidgetHelpers::makeCellLabelWithFont(
            item, labels.at(i), font, Qt::AlignLeft | Qt::AlignVCenter, kCellStyle, tree->header()->sectionSize(column),
            this, SLOT(slot_labelClicked()));
        tree->setItemWidget(item, column, label);
    }
    return item;
}

void Varo_Dlg_PrintList::endRows()
{
    checks->endFill();
}

QList<QJsonObject> Varo_Dlg_PrintList::checkedRecords() const
{
    QList<QJsonObject> records;
    for (QTreeWidgetItem *item : checks->checkedItems())
        records.append(item->data(0, RecordRole).toJsonObject());
    return records;
}

bool Varo_Dlg_PrintList::printedMode() const
{
    return m_widgets.btn_switch->isChecked();
}

template <class Action> void Varo_Dlg_PrintList::page(Action action)
{
    // Every navigation runs only when filtersAccepted approves the current filters.
    if (!filtersAccepted())
        return;
    action();
}

void Varo_Dlg_PrintList::on_btn_search_clicked()
{
    // A second click while the query waits starts nothing.
    const QSignalBlocker block(m_widgets.btn_search);
    page([this] { pages.search(); });
}

void Varo_Dlg_PrintList::on_btn_first_clicked()
{
    page([this] { pages.first(); });
}

void Varo_Dlg_PrintList::on_btn_pre_clicked()
{
    page([this] { pages.previous(); });
}

void Varo_Dlg_PrintList::on_btn_next_clicked()
{
    page([this] { pages.next(); });
}

void Varo_Dlg_PrintList::on_btn_last_clicked()
{
    page([this] { pages.last(); });
}

void Varo_Dlg_PrintList::on_ledt_page_number_returnPressed()
{
    page([this] { pages.search(); });
}

void Varo_Dlg_PrintList::on_ledt_page_size_returnPressed()
{
    page([this] { pages.search(); });
}

void Varo_Dlg_PrintList::on_btn_switch_clicked()
{
    // The other mode's rows are a new list: nothing is kept, nothing is asked.
    m_widgets.treeWidget->clear();
    // The checks and the page bar are reset as well, so no checked row from the other mode
    // remains.
    checks->clear();
    pages.reset();
    m_widgets.lbl_search_type->setText(m_widgets.btn_switch->isChecked() ? QStringLiteral("查询已打印")
                                                                         : QStringLiteral("查询未打印"));
}

void Varo_Dlg_PrintList::slot_labelClicked()
{
    // The clicked label carries its row in the property "item"; a direct call with no sender does
    // nothing.
    auto *item = sender() ? sender()->property("item").value<QTreeWidgetItem *>() : nullptr;
    if (!item)
        return;
    m_widgets.treeWidget->clearSelection();
    item->setSelected(true);
}

void Varo_Dlg_PrintList::slot_btn_main_clicked()
{
    done(0);
}

void Varo_Dlg_PrintList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before setUpList, while m_widgets holds no tree.
    if (!m_widgets.treeWidget)
        return;
    // Each header section takes the width of its column head above the tree.
    for (int column = 0; column < m_widgets.columnHeads.size(); ++column)
        m_widgets.treeWidget->header()->resizeSection(column, m_widgets.columnHeads.at(column)->width());
}

bool Varo_Dlg_PrintList::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    // The search key is tried first; if it does not take the message, the dialog's own handling
    // runs.
    if (m_widgets.btn_search && Varo_SearchKey::handleNative(eventType, message, m_widgets.btn_search))
        return true;
    return QDialog::nativeEvent(eventType, message, result);
}
