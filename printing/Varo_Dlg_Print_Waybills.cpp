// The print centre's waybill run: wave-wall reservation, one print per row by
// carrier and waybill type, one print report per printed row, then the offer
// to go on to the pick lists of the reported orders.

#include "printing/Varo_Dlg_Print.h"

#include "ui_Varo_Dlg_Print.h"

#include "printing/Varo_CaiNiaoPrint.h"
#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_Template.h"
#include "printing/Varo_WaybillPaint.h"
#include "service/Varo_Session.h"
#include "service/records/PickingOutboundRow.h"
#include "service/requests/FeightPrintRequest.h"
#include "service/requests/FreightOrderUseBoxBatchRequest.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "service/requests/PrintFeightBatchRequest.h"
#include "widgets/Varo_Call.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTreeWidget>

namespace {

const QString kSfLayout = QStringLiteral("freight_SF.xml");
const QString kElectronicLayout = QStringLiteral("freight.xml");
const QString kCaiNiaoJobName = QStringLiteral("VARO_CAINIAO_PRINT");

using Varo_Call::showInfo;

// The run's calls wait for their reply; the operator cannot abandon them
// half-way through the reports.
Varo_CallResult runWaiting(const ApiRequest &request, const QString &busyText, const QString &failureText,
                           const QString &number = QString())
{
    Varo_Call::Options options;
    options.closable = false;
    options.number = number;
    return Varo_Call::run(request, busyText, failureText, options);
}

QJsonObject entry(const QString &id, const QString &batchIndex = QString())
{
    FeightPrintRequest request;
    request.setId(id);
    if (!batchIndex.isNull())
        request.setBatchIndex(batchIndex);
    return request.params();
}

QString carrierCode(const Carrier &carrier, const QString &key)
{
    return carrier.toJson().value(QStringLiteral("sysCarrier")).toObject().value(key).toString();
}

// The last template of the carrier for that waybill type, as the service
// lists them; an empty template when there is none.
PrintTemplate paperTemplateOf(const FreightOrder &order)
{
    PrintTemplate chosen;
    for (const PrintTemplate &printTemplate : qAsConst(printTemplateList)) {
        if (printTemplate.carrierId() == order.carrierId() && printTemplate.type() == order.type())
            chosen = printTemplate;
    }
    return chosen;
}

FreightOrder rowOrder(const QTreeWidgetItem *item)
{
    return FreightOrder(item->data(0, Varo_Dlg_Print::RecordRole).toJsonObject());
}

} // namespace

bool Varo_Dlg_Print::printFreightOrders()
{
    if (!ui->btn_freightOrder->isChecked())
        return false;

    QTreeWidget *tree = ui->treeWidget_freightOrder;

    QHash<QString, QString> printers;
    for (const Carrier &carrier : qAsConst(carrierList))
        printers.insert(carrier.id(), getFreightOrderPrinter(carrier.id()));

    QList<QJsonValue> wallEntries;
    QStringList wallNumbers;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const FreightOrder order = rowOrder(tree->topLevelItem(i));
        if (printers.value(order.carrierId()).isEmpty()) {
            showInfo(QStringLiteral("请先设置物流单的打印机!"));
            return false;
        }
        wallEntries.append(entry(tree->topLevelItem(i)->data(0, FreightIdRole).toString()));
        wallNumbers.append(order.number());
    }

    FreightOrderUseBoxBatchRequest wallRequest;
    wallRequest.setFreightPrintRequestList(wallEntries);
    // The request's own row version stays empty, so it is not sent.
    wallRequest.setRowVersion(QString());
    const Varo_CallResult wall =
        runWaiting(wallRequest, QStringLiteral("波次墙占用中..."), QStringLiteral("波次墙通过失败,请重试"),
                   Varo_Call::numbersText(wallNumbers));
    if (!wall.ok())
        return false;

    // Refusals that cannot be read leave the wall's claim unknown: printing
    // on would print (and mark) a waybill the service may have refused.
    const QJsonValue refusedValue = wall.reply.value(QStringLiteral("freightOrderList"));
    const QJsonArray refused = refusedValue.toArray();
    QStringList refusedIds;
    for (const QJsonValue &value : refused) {
        const QJsonValue id = value.toObject().value(QStringLiteral("id"));
        if (id.isString())
            refusedIds.append(id.toString());
        else if (id.isDouble() && id.toDouble() == double(qint64(id.toDouble())))
            refusedIds.append(QString::number(qint64(id.toDouble())));
        else
            break;
    }
    if (!(refusedValue.isUndefined() || refusedValue.isNull() || refusedValue.isArray())
        || refusedIds.size() != refused.size()) {
        showInfo(Varo_Call::unknownOutcomeText(Varo_Call::numbersText(wallNumbers)));
        return false;
    }
    for (const QString &id : qAsConst(refusedIds)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, FreightIdRole).toString() == id) {
                delete tree->takeTopLevelItem(i);
                break;
            }
        }
    }
    if (!refused.isEmpty())
        showInfo(QStringLiteral("共有%1张物流单不能占用波次墙").arg(refused.size()));

    if (tree->topLevelItemCount() == 0) {
        showInfo(QStringLiteral("没有可以打印的物流单"));
        return false;
    }

    QList<QJsonValue> printedIds;
    QStringList failed; // the numbers not printed or not reported, in row order
    // Printed, but no whole reply to the report came: the service may have
    // marked them. Neither failed nor followed up.
    QStringList unknown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        FreightOrder order = rowOrder(tree->topLevelItem(i));
        const Carrier carrier = waybill::findCarrier(order).value_or(Carrier());
        const QString printer = printers.value(order.carrierId());
        const QString taobaoCode = carrierCode(carrier, QStringLiteral("taobaoCode"));
        const QString jdCode = carrierCode(carrier, QStringLiteral("jdCode"));

        // Rows of another type print nothing and are reported all the same.
        bool printed = true;
        QString error;
        if (order.type() == QLatin1String("ELECTRONIC")) {
            if (taobaoCode == QLatin1String("SF")) {
                printed = Varo_Template::printFreightOrder_SF(order, printer, kSfLayout, getSfWaybillType(), &error);
            } else if (jdCode == QLatin1String("JD")) {
                order.set(QStringLiteral("jdCode"), jdCode);
                printed = Varo_Template::printFreightOrder_JD(order, printer, kSfLayout, getSfWaybillType(), &error);
            } else if (order.isCainiaoEnabled()) {
                Varo_CaiNiaoPrint *control = Varo_CaiNiaoPrint::instance();
                if (!control->available()) {
                    showInfo(QStringLiteral("菜鸟组件异常，请检查组件是否安装。"));
                    return false;
                }
                if (taobaoCode.isEmpty()) {
                    showInfo(QStringLiteral("未维护TaobaoCode, 请维护后重新打印"));
                    return false;
                }
                const QRect area =
                    taobaoCode == QLatin1String("HTKY") ? getCaiNiaoHtkyPrintRect() : getCaiNiaoPrintRect();
                control->printInitA(area.x(), area.y(), area.width(), area.height(), kCaiNiaoJobName);
                // The control prints by itself; its calls having gone through is all we learn.
                control->printWaybill(order, printer, QString(), carrierList);
            } else {
                printed = Varo_Template::printFreightOrderByLayout(order, printer, kElectronicLayout, &error);
            }
        } else if (order.type() == QLatin1String("PAPER")) {
            printed = Varo_Template::printFreightOrderByServerTemplate(order, printer, paperTemplateOf(order), &error);
        }

        if (!printed) {
            showInfo(QStringLiteral("物流单 [%1] 打印失败").arg(order.number()) + "\n" + error);
            failed.append(order.number());
            continue;
        }

        PrintFeightBatchRequest report;
        report.setPrints({entry(order.id(), QString::number(i))});
        const Varo_CallResult reported = runWaiting(
            report, QStringLiteral("打印信息更新中..."),
            QStringLiteral("物流单 [") + order.number() + QStringLiteral("] 更新打印状态失败"), order.number());
        if (!reported.ok()) {
            (reported.outcomeUnknown() ? unknown : failed).append(order.number());
            continue;
        }
        printedIds.append(order.toJson().value(QStringLiteral("id")));
    }

    // Numbers are outside text, joined.
    const QString unknownLines = unknown.isEmpty() ? QString()
                                                   : QStringLiteral("以下物流单打印状态结果未知: ")
                                                         + unknown.join(QStringLiteral(", ")) + QLatin1Char('\n');
    if (printedIds.isEmpty()) {
        showInfo(unknownLines
                 + (failed.isEmpty() ? QStringLiteral("不能继续打印拣货单!")
                                     : QStringLiteral("物流单更新打印状态失败, 不能继续打印拣货单!")));
        return false;
    }

    // A batch with a failure or an unknown report never closes as all
    // printed: it names those waybills.
    QString question = QStringLiteral("物流单已打印完成,是否继续打印拣货单?");
    if (!failed.isEmpty() || !unknown.isEmpty()) {
        question = unknownLines + QStringLiteral("是否继续打印其余物流单的拣货单?");
        if (!failed.isEmpty())
            question.prepend(QStringLiteral("以下物流单打印失败: ") + failed.join(QStringLiteral(", "))
                             + QLatin1Char('\n'));
    }
    if (!Varo_Call::ask(question))
        return true;

    PickingHeadAssociateOutboundHeadFindRequest find;
    find.setFreightOrderIds(printedIds);
    find.setPageSize(0);
    const Varo_CallResult found =
        runWaiting(find, QStringLiteral("拣货单查询中..."), QStringLiteral("拣货单查询异常,请重试"));
    if (!found.ok())
        return false;
    fillPickingOrders(toPickingRecords(jsonArrayToRecords<PickingOutboundRow>(found.result)));
    return true;
}
