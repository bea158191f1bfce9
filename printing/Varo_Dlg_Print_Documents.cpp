// The print centre's document operations: pick lists, outbound orders and
// putaway orders printed and reported as printed, pick lists merged on the
// service, the outbound orders that follow printed pick lists, and invoices
// marked as printed.

#include "printing/Varo_Dlg_Print.h"

#include "ui_Varo_Dlg_Print.h"

#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_PrintOrderDlg.h"
#include "printing/Varo_Template.h"
#include "service/Varo_Session.h"
#include "service/requests/OutboundPickingFindRequest.h"
#include "service/requests/PickingMergeRequest.h"
#include "service/requests/PrintInvoicingBatchRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "service/requests/PrintPickingBatchRequest.h"
#include "service/requests/PutawayHeadPrintRequest.h"
#include "widgets/Varo_Call.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTreeWidget>
#include <functional>

using PrintOrder::Varo_PrintOrderDlg;

namespace {

const QString kChooseFirst = QStringLiteral("请先选择需要打印的订单!");

using Varo_Call::showInfo;

// The records' "id" values as the service sent them, in order.
template <typename Record> QList<QJsonValue> idsOf(const QVector<Record> &records)
{
    QList<QJsonValue> ids;
    for (const Record &record : records)
        ids.append(record.toJson().value(QStringLiteral("id")));
    return ids;
}

// The numbers the records are known by, named when a call's outcome is unknown.
template <typename Record, typename NumberOf> QString numbersOf(const QVector<Record> &records, NumberOf numberOf)
{
    QStringList numbers;
    for (const Record &record : records)
        numbers.append(std::invoke(numberOf, record));
    return Varo_Call::numbersText(numbers);
}

Varo_CallResult runFor(const ApiRequest &request, const QString &busyText, const QString &failureText,
                       const QString &numbers)
{
    Varo_Call::Options options;
    options.number = numbers;
    return Varo_Call::run(request, busyText, failureText, options);
}

// Reports the documents as printed with one call of the request's method.
template <typename Request, typename Record>
bool reportPrinted(const QVector<Record> &records, QString (Record::*number)() const, const QString &busyText,
                   const QString &failureText)
{
    if (records.isEmpty()) {
        showInfo(kChooseFirst);
        return false;
    }
    Request request;
    request.setIds(idsOf(records));
    return runFor(request, busyText, failureText, numbersOf(records, number)).ok();
}

} // namespace

bool reportPickingPrinted(const QVector<Picking> &pickings)
{
    return reportPrinted<PrintPickingBatchRequest>(pickings, &Picking::number, QStringLiteral("正在打印拣货单..."),
                                                   QStringLiteral("拣货单打印出错,请重试"));
}

bool reportOutboundPrinted(const QVector<OutboundHead> &heads)
{
    const QString number = heads.isEmpty() ? QString() : heads.first().freightOrderNumber();
    return reportPrinted<PrintOutboundHeadBatchRequest>(heads, &OutboundHead::freightOrderNumber,
                                                        QStringLiteral("打印信息更新中..."),
                                                        QStringLiteral("出库单[物流单号:") + number
                                                            + QStringLiteral("]打印出错,请重试"));
}

bool Varo_Dlg_Print::printPickOrders()
{
    if (!ui->btn_pickOrder->isChecked()) {
        activateWindow();
        return false;
    }
    const QVector<Picking> pickings = pickingRecords();
    if (!Varo_PrintOrderDlg::printPickingOrders(pickings) || !reportPickingPrinted(pickings)) {
        activateWindow();
        return false;
    }
    continueToOutboundOrders(pickings);
    return true;
}

bool Varo_Dlg_Print::continueToOutboundOrders(const QVector<Picking> &pickings)
{
    if (pickings.isEmpty()) {
        activateWindow();
        return false;
    }
    if (!Varo_Call::ask(QStringLiteral("拣货单已打印完成,是否继续打印出库单？"))) {
        activateWindow();
        return false;
    }

    QList<QJsonValue> freightOrderIds;
    for (const Picking &picking : pickings)
        freightOrderIds.append(picking.toJson().value(QStringLiteral("freightOrderId")));
    OutboundPickingFindRequest request;
    request.setFreightOrderIds(freightOrderIds);
    request.setPageSize(0);
    request.setSortColumn(QStringLiteral("CREATION_TIME"));
    request.setSortType(QStringLiteral("DESC"));
    const Varo_CallResult found =
        Varo_Call::run(request, QStringLiteral("出库单查询中..."), QStringLiteral("出库单查询异常,请重试"));
    if (!found.ok()) {
        activateWindow();
        return false;
    }
    const QJsonArray rows = found.result;
    if (rows.isEmpty()) {
        showInfo(QStringLiteral("没有出库单可以打印"));
        activateWindow();
        return false;
    }
    fillOutboundOrders(jsonArrayToRecords<OutboundHead>(rows));
    return true;
}

QVector<Picking> Varo_Dlg_Print::mergePickingOrders(const QVector<Picking> &pickings)
{
    if (pickings.isEmpty()) {
        showInfo(QStringLiteral("请先选择要合并的订单!"));
        return {};
    }
    QStringList ids;
    for (const Picking &picking : pickings)
        ids.append(picking.id());
    PickingMergeRequest request;
    request.setPickingHeadIdList(ids);
    const Varo_CallResult merged = runFor(request, QStringLiteral("正在合并订单..."), QStringLiteral("合并失败!"),
                                          numbersOf(pickings, &Picking::number));
    if (!merged.ok())
        return {};
    return jsonArrayToRecords<Picking>(merged.reply.value(QStringLiteral("pickingList")).toArray());
}

bool Varo_Dlg_Print::printOutboundHeads()
{
    if (!ui->btn_outboundOrder->isChecked()) {
        activateWindow();
        return false;
    }
    const QVector<OutboundHead> heads = outboundRecords();
    // Each order on its own, so one failure costs only that order; true only
    // when every order was printed and reported.
    bool allDone = !heads.isEmpty();
    for (const OutboundHead &head : heads) {
        const QVector<OutboundHead> one{head};
        if (!Varo_PrintOrderDlg::printOutboundOrders(one) || !reportOutboundPrinted(one))
            allDone = false;
    }
    activateWindow();
    return allDone;
}

bool Varo_Dlg_Print::printPutawayHeads()
{
    if (!ui->btn_putawayOrder->isChecked())
        return false;
    const QString printer = getPutawayOrderPrinter();
    if (printer.isEmpty()) {
        showInfo(QStringLiteral("请先在主页面设置里配置相关单据的打印机!"));
        return false;
    }

    // Marked first, printed only once the service took the mark: paper for a
    // refused or unanswered mark would be a list the service may not stand
    // by, and each retry another copy. Orders printed before are printed
    // again but not marked again.
    QVector<PutawayHead> rows;
    QVector<PutawayHead> toMark;
    QTreeWidget *tree = ui->treeWidget_putawayOrder;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const PutawayHead head(tree->topLevelItem(i)->data(0, RecordRole).toJsonObject());
        rows.append(head);
        if (!head.isPrinted())
            toMark.append(head);
    }
    if (!toMark.isEmpty()) {
        PutawayHeadPrintRequest request;
        request.setIds(idsOf(toMark));
        if (!runFor(request, QStringLiteral("打印信息更新中..."), QStringLiteral("上架单打印出错,请重试"),
                    numbersOf(toMark, &PutawayHead::number))
                 .ok())
            return false;
    }

    bool allPrinted = true;
    for (const PutawayHead &head : rows) {
        QString error;
        if (!Varo_Template::printPutawayOrder(head, printer, &error)) {
            allPrinted = false;
            showInfo(QStringLiteral("上架单 [%1] 打印失败").arg(head.number()) + "\n" + error);
        }
    }
    return allPrinted;
}

bool Varo_Dlg_Print::printInvoices(const QVector<OutboundInvoicing> &invoices)
{
    // The user name part of the account, split as the login splits it.
    const QString userName = splitAccount(loginAccount).first;

    PrintInvoicingBatchRequest request;
    request.setIds(idsOf(invoices));
    request.setIsInvoiced(true);
    request.setInvoiceUserId(passport.createdBy().toString());
    request.setInvoiceUserName(userName);
    // Named by waybill, as the other calls name theirs; a row without one by its invoice.
    const QString numbers = numbersOf(invoices, [](const OutboundInvoicing &invoice) {
        const QString waybill = invoice.feightOrderNumber();
        return waybill.trimmed().isEmpty() ? invoice.invoiceNumber() : waybill;
    });
    if (!runFor(request, QStringLiteral("打印信息更新中..."), QStringLiteral("发票打印出错,请重试"), numbers).ok())
        return false;
    showInfo(QStringLiteral("发票已打印完成"));
    return true;
}
