/*
 * Builds the putaway print list on a Varo_ListFrame, with a staff filter loaded once from the
 * store users and an inbound-type filter from a fixed table. The frame is given filtersAccepted as
 * its filter check, which refuses a typed staff name that matches no user or several. queryPage
 * resolves the same name through staffIndex to send the user's id. Each result's head gets its
 * line list merged in and stored as the row's JSON, so printing hands the checked heads, lines
 * included, to a modal print centre.
 */
#include "lists/Varo_Dlg_Print_Putaway.h"

#include <QCompleter>
#include <QJsonArray>
#include <QJsonObject>

#include "lists/Varo_DocumentLists.h"
#include "printing/Varo_Dlg_Print.h"
#include "service/Varo_Helpers.h"
#include "service/records/PutawayHead.h"
#include "service/records/StoreUser.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "service/requests/StoreUserFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ListFrame.h"
#include "ui_Varo_Dlg_Print_Putaway.h"

namespace {

const QString kAll = QStringLiteral("所有");

// The inbound types offered, with the code each sends.
const QList<QPair<QString, QString>> kInboundTypes = {
    {QStringLiteral("采购收货"), QStringLiteral("RECEIPT")},
    {QStringLiteral("采购退货"), QStringLiteral("PUR_RETURN")},
    {QStringLiteral("销售退货"), QStringLiteral("SALES_RETURN")},
    {QStringLiteral("电商退货"), QStringLiteral("EC_RETURN")},
    {QStringLiteral("调拨入库"), QStringLiteral("INV_SHIFT_ACCEPT")},
    {QStringLiteral("调拨取消出库"), QStringLiteral("INV_SHIFT_CANCEL")},
};

} // namespace

Varo_Dlg_Print_Putaway::Varo_Dlg_Print_Putaway(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Print_Putaway_Class)
{
    initPrintListResources();
    ui->setupUi(this);
    m_frame = new Varo_ListFrame(this,
                                 documentListWidgets(ui, ui->ledt_putaway_number,
                                                     {ui->cb_select_all, ui->lbl_shelves_number, ui->lbl_shelves_staff,
                                                      ui->lbl_state, ui->lbl_inbound_number, ui->lbl_inbound_type}),
                                 SLOT(slot_btn_main_clicked()));
    m_frame->setQuery([this](int page, int pageSize) { return queryPage(page, pageSize); });
    // A false result has already shown the reason to the user.
    m_frame->setFilterCheck([this] { return filtersAccepted(); });
    m_frame->pages().installValidators();
    ui->btn_preview->hide();

    // Must follow setupUi, since it fills the form's staff combo.
    loadStaff();

    ui->combx_inbound_type->clear();
    ui->combx_inbound_type->addItem(kAll);
    for (const auto &type : kInboundTypes)
        ui->combx_inbound_type->addItem(type.first, type.second);
    // Index 0, "所有", carries no code, so by default no type is sent.
    ui->combx_inbound_type->setCurrentIndex(0);
    activateWindow();
}

Varo_Dlg_Print_Putaway::~Varo_Dlg_Print_Putaway()
{
    delete ui;
}

// The staff filter: "所有", then the store users; their names complete what
// is typed. Typing never adds an entry. A failure leaves "所有" alone, unsaid.
void Varo_Dlg_Print_Putaway::loadStaff()
{
    QComboBox *staff = ui->combx_putaway_user;
    // Typed text stays text; staffIndex later matches it against the existing items.
    staff->setInsertPolicy(QComboBox::NoInsert);
    staff->addItem(kAll);
    Varo_Call::Options options;
    // A failed lookup stays silent and leaves only "所有", so the staff filter then refuses every
    // typed name.
    options.tellFailure = false;
    const Varo_CallResult result = Varo_Call::run(StoreUserFindRequest(), QStringLiteral("上架员查询中..."),
                                                  QStringLiteral("上架员查询失败"), options);
    QStringList names;
    if (result.ok()) {
        for (const StoreUser &user : jsonArrayToRecords<StoreUser>(result.result)) {
            names.append(user.name());
            staff->addItem(user.name(), user.id());
        }
    }
    // Names may repeat, and the completer offers each as it comes; staffIndex deals with the
    // duplicates.
    staffCompleter = new QCompleter(names, this);
    staff->setCompleter(staffCompleter);
    staff->setCurrentIndex(0);
}

int Varo_Dlg_Print_Putaway::staffIndex() const
{
    const QComboBox *staff = ui->combx_putaway_user;
    const QString typed = staff->currentText();
    // An empty box or "所有" means no staff filter.
    if (typed.isEmpty() || typed == kAll)
        return 0;
    // The member chosen in the box, even when another shares the name.
    if (staff->currentIndex() > 0 && staff->itemText(staff->currentIndex()) == typed)
        return staff->currentIndex();
    // Typed text: one member of that name, else refused.
    int found = -1;
    // Items X, Y, X after "所有": typing "X" with "所有" current finds item 1, then item 3, and
    // returns -2; typing "Y" returns 2; typing "Z" returns -1.
    for (int i = 1; i < staff->count(); ++i) {
        if (staff->itemText(i) != typed)
            continue;
        // found is -1 until a match, and matches start at 1, so a positive value means a second
        // match.
        if (found > 0)
            return -2;
        found = i;
    }
    return found;
}

bool Varo_Dlg_Print_Putaway::filtersAccepted()
{
    const int staff = staffIndex();
    if (staff >= 0)
        return true;
    // The name is outside text: joined, never used as a format.
    const QString reason = staff == -2 ? QStringLiteral("上架员重名: ") : QStringLiteral("没有这个上架员: ");
    Varo_Call::showInfo(reason + ui->combx_putaway_user->currentText() + QStringLiteral("\n请从列表中选择上架员!"));
    // Brings the list back to the front once the message box closes.
    activateWindow();
    return false;
}

int Varo_Dlg_Print_Putaway::queryPage(int page, int pageSize)
{
    PutawayHeadFindRequest request;
    if (!ui->ledt_putaway_number->text().isEmpty())
        request.setNumber(ui->ledt_putaway_number->text().trimmed());
    const int staff = staffIndex();
    // Only a positive index sends an owner id; 0 means all staff.
    if (staff > 0)
        request.setOwnerUserId(ui->combx_putaway_user->itemData(staff).toString());
    // The type code is the item's data from kInboundTypes, for example "RECEIPT" for "采购收货".
    if (ui->combx_inbound_type->currentIndex() > 0)
        request.setType(ui->combx_inbound_type->currentData().toString());
    request.setIsPrinted(m_frame->printedMode());
    request.setPageSize(QString::number(pageSize));
    request.setPageNumber(QString::number(page));

    const Varo_CallResult result =
        m_frame->runQuery(request, QStringLiteral("上架单查询中..."), QStringLiteral("上架单查询失败!"));
    if (!result.ok())
        return -1;
    for (const QJsonValue &element : Varo_PagedList::pageRows(result.result, pageSize)) {
        const QJsonObject order = element.toObject();
        // Each element holds the head and its lines side by side; the lines are folded into the
        // head so the stored JSON carries both to printing.
        PutawayHead head(order.value(QStringLiteral("putawayHead")).toObject());
        head.set(QStringLiteral("putawayLineList"), order.value(QStringLiteral("putawayLineList")));
        m_frame
            ->addRow(head.id(), {head.number(), head.ownerUserName(),
                                 head.isPosted() ? QStringLiteral("已上架") : QStringLiteral("未上架"),
                                 head.inboundOrderNumber(), Varo_Helpers::typeDisplayName(head.type())})
            ->setData(0, Varo_ListRole::Record, head.toJson());
    }
    m_frame->endRows();
    return Varo_ListFrame::totalCount(result);
}

void Varo_Dlg_Print_Putaway::on_btn_print_clicked()
{
    QVector<PutawayHead> heads;
    // Heads come from the JSON stored at query time, in the order checkedItems gives.
    for (QTreeWidgetItem *item : m_frame->checkedItems())
        heads.append(PutawayHead(item->data(0, Varo_ListRole::Record).toJsonObject()));
    if (heads.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("打印的上架单不能为零个, 请选择需要打印的上架单!"));
        return;
    }
    {
        // Scoped so the print centre is destroyed before this list is activated again.
        Varo_Dlg_Print printCentre;
        printCentre.fillPutawayOrders(heads);
        printCentre.exec();
    }
    activateWindow();
}

void Varo_Dlg_Print_Putaway::slot_btn_main_clicked()
{
    done(0);
}

bool Varo_Dlg_Print_Putaway::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return m_frame->handleNative(eventType, message) || QDialog::nativeEvent(eventType, message, result);
}
