// The waybill print list's actions on its checked orders: paper numbers
// through their dialog, electronic numbers drawn from the service, the change
// of carrier (button and context menu) and the hold with a reason.

#include "lists/Varo_Dlg_Print_Freight.h"

#include "lists/Varo_Dlg_ChangeCarrier.h"
#include "lists/Varo_Dlg_Fill_FreightNumber.h"
#include "lists/Varo_Dlg_Input.h"
#include "lists/Varo_FreightActions.h"
#include "service/requests/ElectronicBillPrintRequest.h"
#include "service/requests/OutboundHeadByFreightOrderHoldRequest.h"
#include "widgets/MoveHeader.h"
#include "widgets/MoveHeaderTreeWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ListRows.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Header cells are looked up by object name (see columnOf), so these strings must equal the names
// the header gives its cells. If a name does not match, setCellText leaves the row untouched.
const QString kCarrierCaption = QStringLiteral("物流公司");
const QString kNumberCaption = QStringLiteral("物流单号");

// Rebuilds the order from the JSON stored in column 0 under Varo_ListRole::Record. showRecord
// keeps that data current, so the result is what the row last took, not a fresh copy from the
// service.
FreightOrder recordOf(const QTreeWidgetItem *item)
{
    return FreightOrder(item->data(0, Varo_ListRole::Record).toJsonObject());
}

// Names the order by its 1-based place in the checked list and by its number. For example, index 2
// gives 第[3]个物流单[number] followed by what.
QString orderAt(int index, const FreightOrder &order, const QString &what)
{
    return QStringLiteral("第[") + QString::number(index + 1) + QStringLiteral("]个物流单[") + order.number()
           + QStringLiteral("]") + what;
}

// Shared by both fill actions: kScanned refuses orders already scanned, and kNoCarrier refuses
// orders that have no carrier.
const QString kScanned = QStringLiteral("已通过扫描, 不能填充物流单号, 请重新选择!");
const QString kNoCarrier = QStringLiteral("物流公司不能为空, 请检查后重试!");

} // namespace

int Varo_Dlg_Print_Freight::columnOf(const QString &caption) const
{
    // A cell keeps the index it was added with; the tree's logical columns
    // follow that order however the header was dragged.
    QWidget *cell = resultsList->moveHeader()->findChild<QWidget *>(caption);
    // Returns -1 when no header cell carries that name; setCellText then skips the write.
    return cell ? cell->property("oldIndex").toInt() : -1;
}

void Varo_Dlg_Print_Freight::setCellText(QTreeWidgetItem *item, const QString &caption, const QString &text)
{
    const int column = columnOf(caption);
    if (column < 0)
        return;
    Varo_ListRows::setCell(item, column, text, text);
}

// Linear scan of the top-level rows that compares stored ids and returns the topmost match. The
// actions call it after their nested dialogs, because row pointers taken before those dialogs may
// no longer exist.
QTreeWidgetItem *Varo_Dlg_Print_Freight::rowOfId(const QString &id) const
{
    QTreeWidget *tree = resultsList->treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (recordOf(tree->topLevelItem(i)).id() == id)
            return tree->topLevelItem(i);
    return nullptr;
}

// The record is stored first, so a later recordOf on this row sees the new carrier and number.
// Only those two cells are rewritten; every other cell keeps its old text.
void Varo_Dlg_Print_Freight::showRecord(QTreeWidgetItem *item, const FreightOrder &order)
{
    item->setData(0, Varo_ListRole::Record, order.toJson());
    setCellText(item, kCarrierCaption, order.carrierName());
    setCellText(item, kNumberCaption, order.number());
}

// ------------------------------------------------------------ hold ---

void Varo_Dlg_Print_Freight::on_btn_hold_clicked()
{
    // Exactly one checked order can be held. With none, or with several, an error is set and the
    // input, request and refresh are all skipped.
    const QList<FreightOrder> orders = checkedRecords();
    QString error;
    if (orders.isEmpty()) {
        error = QStringLiteral("请先选择需要拦截的物流单!");
    } else if (orders.size() > 1) {
        error = QStringLiteral("不能拦截多条物流单号, 请重新选择!");
    } else {
        QString reason;
        {
            // Scoped so the input dialog is destroyed before the request runs. Any result other
            // than 1 leaves at once, with no message, no refresh and no activateWindow.
            Varo_Dlg_Input input;
            if (input.exec() != 1)
                return;
            reason = input.text();
        }
        // An order without an id is never sent. The failure text is shown at once and the list is
        // not asked again.
        if (orders.first().id().isEmpty()) {
            Varo_Call::showInfo(Varo_Call::unusableReplyText(QStringLiteral("拦截失败, 请稍后再试!")));
            return;
        }
        OutboundHeadByFreightOrderHoldRequest request;
        request.set(QStringLiteral("holdDescription"), reason);
        request.set(QStringLiteral("freightOrderId"), orders.first().id());
        // With tellFailure cleared, the failure is reported here through failureMessage, and only
        // after the refresh below.
        Varo_Call::Options quiet;
        quiet.tellFailure = false;
        quiet.number = orders.first().number();
        const Varo_CallResult result = Varo_Call::run(request, QStringLiteral("正在拦截..."), QString(), quiet);
        if (!result.ok())
            error = Varo_Call::failureMessage(QStringLiteral("拦截失败, 请稍后再试!"), result);
        // The list shows the held state (or what is left) before any message.
        refreshList();
    }
    if (!error.isEmpty())
        Varo_Call::showInfo(error);
    activateWindow();
}

// --------------------------------------------------- paper numbers ---

void Varo_Dlg_Print_Freight::on_btn_fillNumber_clicked()
{
    const QList<FreightOrder> orders = checkedRecords();
    QString error;
    if (orders.isEmpty())
        error = QStringLiteral("请先选择需要填充的物流单!");
    // The checks stop at the first error. Every order must have the first order's carrier: with
    // carriers A, A, B the third fails on the mismatch text. An empty carrier is reported before
    // any mismatch, and a scanned order is named by its position.
    for (int i = 0; i < orders.size() && error.isEmpty(); ++i) {
        const FreightOrder &order = orders.at(i);
        if (order.carrierId().isEmpty())
            error = kNoCarrier;
        else if (order.carrierId() != orders.first().carrierId())
            error = QStringLiteral("物流公司不一致, 不能填充物流单号, 请重新选择!");
        else if (order.isScaned())
            error = orderAt(i, order, kScanned);
    }
    if (!error.isEmpty()) {
        Varo_Call::showInfo(error);
        activateWindow();
        return;
    }
    {
        // The dialog's result is not read. The list is asked again after the dialog closes,
        // whichever way it was closed.
        Varo_Dlg_Fill_FreightNumber dialog;
        dialog.setFreightOrders(orders);
        dialog.exec();
        refreshList();
        activateWindow();
    }
}

// ---------------------------------------------- electronic numbers ---

void Varo_Dlg_Print_Freight::on_btn_fillElectronic_clicked()
{
    const QList<FreightOrder> orders = checkedRecords();
    QString error;
    if (orders.isEmpty())
        error = QStringLiteral("请先选择需要填充的物流单!");
    for (int i = 0; i < orders.size() && error.isEmpty(); ++i) {
        const FreightOrder &order = orders.at(i);
        // Unlike the paper fill, the carriers may differ here. Only an ELECTRONIC order that
        // already has a number is refused; an order of any other type that has a number passes
        // this check.
        if (order.type() == QLatin1String("ELECTRONIC") && !order.number().isEmpty())
            error = orderAt(i, order, QStringLiteral("已有物流单号, 不能填充物流单号, 请重新选择!"));
        else if (order.carrierId().isEmpty())
            error = kNoCarrier;
        else if (order.isScaned())
            error = orderAt(i, order, kScanned);
    }
    if (error.isEmpty()) {
        // Orders are filled one at a time, and the first failure stops the rest. Orders filled
        // before the failure keep their new numbers.
        for (const FreightOrder &order : orders) {
            error = fillElectronicNumber(order);
            if (!error.isEmpty())
                break;
        }
        // Also after a failure: the orders filled before it show their
        // numbers before the message does.
        refreshList();
    }
    if (!error.isEmpty())
        Varo_Call::showInfo(error);
    activateWindow();
}

// The request carries only the carrier. The number is taken from mailNo in the first
// printDetailList entry and stored with type ELECTRONIC. An empty list or an empty mailNo returns
// the 未获取到 text and stores nothing.
QString Varo_Dlg_Print_Freight::fillElectronicNumber(const FreightOrder &order)
{
    ElectronicBillPrintRequest request;
    request.setCarrierId(order.carrierId());
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    quiet.number = order.number();
    const Varo_CallResult result = Varo_Call::run(request, QStringLiteral("正在获取物流单号..."), QString(), quiet);
    if (!result.ok())
        return Varo_FreightActions::reasonText(QStringLiteral("获取物流单号失败!"), QStringLiteral("获取物流单号"),
                                               result);
    const QJsonArray details = result.reply.value(QStringLiteral("printDetailList")).toArray();
    const QString mailNo =
        details.isEmpty() ? QString() : details.first().toObject().value(QStringLiteral("mailNo")).toString();
    if (mailNo.isEmpty())
        return QStringLiteral("未获取到物流单号!");
    return updateFreightNumber(order, mailNo, QStringLiteral("ELECTRONIC"));
}

QString Varo_Dlg_Print_Freight::updateFreightNumber(const FreightOrder &order, const QString &number,
                                                    const QString &type)
{
    // Returns an empty string on success; otherwise returns the reason text that reasonText builds
    // from the call result.
    const Varo_CallResult result = Varo_FreightActions::updateNumber(order, number, type);
    if (result.ok())
        return QString();
    return Varo_FreightActions::reasonText(QStringLiteral("填充物流单号失败!"), QStringLiteral("更新物流单号"), result);
}

// ------------------------------------------------- change of carrier ---

void Varo_Dlg_Print_Freight::on_btn_changeCarrier_clicked()
{
    const QList<QTreeWidgetItem *> items = checkedItems();
    if (items.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("请先选择需要修改的物流单!"));
        activateWindow();
        return;
    }
    QList<FreightOrder> orders;
    QStringList ids;
    // The orders and ids are collected up front because the item pointers cannot be trusted once
    // the dialog has run.
    for (QTreeWidgetItem *item : items) {
        orders.append(recordOf(item));
        ids.append(orders.last().id());
    }
    Varo_Dlg_ChangeCarrier dialog(orders, false);
    const bool accepted = dialog.exec() == 1;
    const QStringList updated = dialog.updatedIds();
    // Rows change when the dialog was accepted or had already sent some ids before it was given
    // up. A plain cancel with nothing sent changes nothing.
    if (accepted || !updated.isEmpty()) {
        // Orders changed on the service are read back, new row versions
        // included, also when the operator gave up after a failure.
        const QHash<QString, FreightOrder> found = Varo_FreightActions::findByIds(accepted ? ids : updated);
        const QString name = dialog.chosenCarrier().value(QStringLiteral("name")).toString();
        // The rows are found again: the dialog and the calls ran nested
        // loops, in which the list may have been queried anew.
        for (const QString &id : qAsConst(ids)) {
            QTreeWidgetItem *item = rowOfId(id);
            if (!item)
                continue;
            // A read-back record wins. Without one, a row counted as changed shows the chosen
            // carrier's name with its number cell cleared, but its stored record is not touched,
            // so recordOf still returns the old carrier.
            if (found.contains(id)) {
                showRecord(item, found.value(id));
            } else if (accepted || updated.contains(id)) {
                setCellText(item, kCarrierCaption, name);
                setCellText(item, kNumberCaption, QString());
            }
        }
    }
    activateWindow();
}

void Varo_Dlg_Print_Freight::slot_menuEdit()
{
    QTreeWidgetItem *item = menuRow();
    if (!item) {
        Varo_Call::showInfo(QStringLiteral("请先选择需要修改的物流单!"));
        activateWindow();
        return;
    }
    const FreightOrder order = recordOf(item);
    // The menu row's order is copied here, so the dialog works on that copy and not on the row.
    item = nullptr; // not kept across the nested loops below: found again by id
    Varo_Dlg_ChangeCarrier dialog({order}, true);
    const bool accepted = dialog.exec() == 1;
    const bool sent = !dialog.updatedIds().isEmpty();
    // Once the change was sent, the order is read back. If both the row and the record still
    // exist, the row takes the whole record and the method ends.
    if (sent) {
        const QHash<QString, FreightOrder> found = Varo_FreightActions::findByIds({order.id()});
        item = rowOfId(order.id());
        if (item && found.contains(order.id())) {
            showRecord(item, found.value(order.id()));
            activateWindow();
            return;
        }
    }
    // Otherwise the row shows the old record with the dialog's carrier id, carrier name and number
    // patched in. These are also stored, so a later recordOf sees them.
    item = rowOfId(order.id());
    if (item && (accepted || sent)) {
        // Not read back: the row shows what was sent.
        const QJsonObject carrier = dialog.chosenCarrier();
        QJsonObject json = order.toJson();
        json.insert(QStringLiteral("carrierId"), carrier.value(QStringLiteral("id")).toString());
        json.insert(QStringLiteral("carrierName"), carrier.value(QStringLiteral("name")).toString());
        json.insert(QStringLiteral("number"), dialog.number());
        showRecord(item, FreightOrder(json));
    }
    activateWindow();
}
