#include "tests/support/SampleRun.h"

#include "tests/support/TestRouterService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <functional>

namespace varo::test {
namespace {

// The rows ("result") of a fixture of the data folder, read at each call so
// that an edited fixture counts at once; empty when there is none.
QJsonArray fixtureRows(const QDir &data, const QString &method)
{
    QFile file(data.filePath(method + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("result")).toArray();
}

QString text(const RouterCall &call, const QString &key)
{
    return call.params.value(key).toString().trimmed();
}

// The texts of an array parameter ("ids", "numbers").
QStringList texts(const RouterCall &call, const QString &key)
{
    QStringList values;
    for (const QJsonValue &value : call.params.value(key).toArray())
        values.append(value.isString() ? value.toString() : QString::number(value.toDouble(), 'f', 0));
    return values;
}

// A value of a row by its key, or by "outer.inner" inside an object of it.
QJsonValue valueAt(const QJsonObject &row, const QString &path)
{
    const int dot = path.indexOf(QLatin1Char('.'));
    return dot < 0 ? row.value(path) : row.value(path.left(dot)).toObject().value(path.mid(dot + 1));
}

// Sets the flag at a path of valueAt's.
void setFlag(QJsonObject &row, const QString &path)
{
    const int dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        row.insert(path, true);
        return;
    }
    QJsonObject inner = row.value(path.left(dot)).toObject();
    inner.insert(path.mid(dot + 1), true);
    row.insert(path.left(dot), inner);
}

// How a list narrows its rows by what it is asked: a text must be the row's
// field (or a part of it, for 查询's "isLike"), a flag ("true"/"false") the
// row's flag, and an array of ids must hold the row's. What the call does
// not send narrows nothing.
struct Filter
{
    enum Kind { Text, Part, Flag, AnyOf };
    Kind kind;
    const char *param;
    const char *field; // a path of valueAt's
};

bool passes(const RouterCall &call, const QJsonObject &row, std::initializer_list<Filter> filters)
{
    for (const Filter &filter : filters) {
        const QString param = QLatin1String(filter.param);
        const QJsonValue value = valueAt(row, QLatin1String(filter.field));
        if (filter.kind == Filter::AnyOf) {
            const QStringList asked = texts(call, param);
            if (!asked.isEmpty() && !asked.contains(value.toString()))
                return false;
            continue;
        }
        const QString asked = text(call, param);
        if (asked.isEmpty())
            continue;
        const bool differs = filter.kind == Filter::Text   ? asked != value.toString()
                             : filter.kind == Filter::Part ? !value.toString().contains(asked)
                                                           : (asked == QLatin1String("true")) != value.toBool();
        if (differs)
            return false;
    }
    return true;
}

RouterReply countReply(int count)
{
    return RouterReply::json(
        {{QStringLiteral("errors"), QJsonArray()}, {QStringLiteral("count"), QString::number(count)}});
}

RouterReply done(const QJsonArray &rows = QJsonArray())
{
    return RouterReply::result(rows);
}

// The asked page of rows ("pageNumber" from 1, "pageSize" 0 or absent: all)
// with the count of all of them, as the service pages its lists.
RouterReply page(const RouterCall &call, const QJsonArray &rows)
{
    const int size = text(call, QStringLiteral("pageSize")).toInt();
    const int number = qMax(1, text(call, QStringLiteral("pageNumber")).toInt());
    if (size <= 0)
        return RouterReply::result(rows, rows.size());
    QJsonArray slice;
    for (qint64 i = qint64(number - 1) * size; i < qMin(qint64(rows.size()), qint64(number) * size); ++i)
        slice.append(rows.at(int(i)));
    return RouterReply::result(slice, rows.size());
}

// The rows that pass the filters, paged.
RouterReply listed(const RouterCall &call, const QJsonArray &rows, std::initializer_list<Filter> filters)
{
    QJsonArray kept;
    for (const QJsonValue &row : rows) {
        if (passes(call, row.toObject(), filters))
            kept.append(row);
    }
    return page(call, kept);
}

const QString kWaybill = QStringLiteral("物流单");

// The service's refusal of a step: what, which one (outside text, joined,
// never a format) and why.
RouterReply refused(const QString &what, const QString &which, const QString &why)
{
    return RouterReply::errors({what + QLatin1Char('[') + which + QLatin1Char(']') + why});
}

RouterReply nothingGiven()
{
    return RouterReply::errors({QStringLiteral("参数为空")});
}

// What one run of the sample service has done, in memory only: the steps
// each waybill passed, the pick lists and waybills confirmed, the putaway
// orders put away. Lookups show it and a step done twice is refused as the
// warehouse service refuses it; the next run starts from the sample data.
class SampleRun
{
public:
    explicit SampleRun(const QDir &data)
        : m_data(data)
    {}

    void install(TestRouterService &service);

private:
    enum Step {
        Scanned,
        Packed,
        Weighed,
        Shipped,
        Held,
        SecondConfirmed,
        Picked,
        PutAway,
        WaybillPrinted,
        PickPrinted,
        OutboundPrinted,
        PutawayPrinted,
        InvoicePrinted
    };

    bool isDone(Step step, const QString &key) const { return m_done.value(step).contains(key); }
    void markDone(Step step, const QString &key) { m_done[step].insert(key); }

    // A step of this run shows in the rows it was done to as a flag: `flag`
    // is set where the step was done for the row's `key` (both paths of
    // valueAt's); a row without the key is never marked.
    struct Mark
    {
        Step step;
        const char *key;
        const char *flag;
    };
    QJsonArray markedRows(const QString &method, std::initializer_list<Mark> marks) const;
    // The rows of the sample's lists with what this run did to them.
    QJsonArray waybills() const;
    QJsonArray pickLists() const;
    QJsonArray outboundPrintRows() const;
    QJsonArray putawayRows() const;
    QJsonArray invoiceRows() const;

    // The waybill of that number or id, with what this run did to it; empty
    // when there is none.
    QJsonObject waybill(const QString &key, const QString &value) const;
    // The outbound orders of a waybill, the same records wherever they are
    // asked for (the item check, the stations, 查询 and its details), with
    // what this run did to the waybill.
    QJsonArray outboundOrders(const QJsonObject &order) const;
    // An outbound order's details: its order, its waybill, where it goes and
    // its invoice.
    QJsonObject outboundDetailOf(const QJsonObject &head) const;

    RouterReply freightOrders(const RouterCall &call) const;
    RouterReply scanQuery(const RouterCall &call) const;
    RouterReply outboundQuery(const RouterCall &call) const;
    RouterReply outboundDetail(const RouterCall &call) const;
    RouterReply waybillStep(const RouterCall &call, Step step);
    RouterReply scanPass(const RouterCall &call);
    RouterReply wallBoxes(const RouterCall &call) const;
    RouterReply pickingRows(const RouterCall &call) const;
    RouterReply pickingHeads(const RouterCall &call) const;
    RouterReply outboundPrintList(const RouterCall &call) const;
    RouterReply invoiceList(const RouterCall &call) const;
    // A print report or invoice mark of rows by "ids" (the waybill print's
    // "prints" by their "id"): each known id marked with the step.
    RouterReply markIds(const RouterCall &call, Step step, const QString &what, const QJsonArray &known);
    RouterReply pickPosted(const RouterCall &call);
    RouterReply pickConfirm(const RouterCall &call);
    RouterReply secondConfirm(const RouterCall &call);
    RouterReply putawayOrders(const RouterCall &call) const;
    RouterReply putawaySubmit(const RouterCall &call);
    RouterReply settings(const RouterCall &call) const;

    // A step of the outbound flow with the waybills that wait at it.
    struct FlowStep
    {
        QString flowType;    // the pending list's "flowType"; none for packing
        QString countMethod; // the station badge's count
        const char *after;   // the flag of the step before, none for the scan
        const char *own;     // the flag this step sets
    };
    static const QList<FlowStep> &flowSteps();
    QJsonArray pendingAt(const FlowStep &step) const;
    RouterReply pendingList(const RouterCall &call) const;

    QDir m_data;
    QHash<int, QSet<QString>> m_done;
    // The weights given at the weighing station, by waybill number.
    QHash<QString, double> m_weights;
};

const QString kFreightFind = QStringLiteral("api.transpation.freightOrder.find");
const QString kScanFind = QStringLiteral("api.warehouse.get.scan");
const QString kOutboundFind = QStringLiteral("api.warehouse.outboundHead.find");
const QString kDetailFind = QStringLiteral("api.warehouse.outboundDetail.find");
const QString kPickingFind = QStringLiteral("api.warehouse.pickingHeadAssociateOutboundHead.find");
const QString kPickingHeadFind = QStringLiteral("api.warehouse.pickingHead.find");
const QString kPutawayFind = QStringLiteral("api.warehouse.putawayHead.find");
const QString kOutboundPrintFind = QStringLiteral("api.warehouse.outboundPicking.find");
const QString kInvoiceFind = QStringLiteral("api.warehouse.outboundInvoicing.find");
const QString kItemFind = QStringLiteral("api.master.inventory.item.find");

// The sample order whose box the wave wall refuses whatever else is chosen.
const QString kWallRefusedId = QStringLiteral("7100003");

void SampleRun::install(TestRouterService &service)
{
    auto on = [&](const QString &method, std::function<RouterReply(const RouterCall &)> answer) {
        if (QFile::exists(m_data.filePath(method + QStringLiteral(".json"))))
            service.setHandler(method, std::move(answer));
    };
    on(kFreightFind, [this](const RouterCall &call) { return freightOrders(call); });
    on(kScanFind, [this](const RouterCall &call) { return scanQuery(call); });
    on(kOutboundFind, [this](const RouterCall &call) { return outboundQuery(call); });
    on(kDetailFind, [this](const RouterCall &call) { return outboundDetail(call); });
    on(QStringLiteral("api.warehouse.scanPass.batch"), [this](const RouterCall &call) { return scanPass(call); });
    on(QStringLiteral("api.warehouse.outboundPass.pack"),
       [this](const RouterCall &call) { return waybillStep(call, Packed); });
    on(QStringLiteral("api.warehouse.passOutbound.weight"),
       [this](const RouterCall &call) { return waybillStep(call, Weighed); });
    on(QStringLiteral("api.warehouse.passOutbound.ship"),
       [this](const RouterCall &call) { return waybillStep(call, Shipped); });
    on(QStringLiteral("api.warehouse.outboundHeadByFreightOrder.hold"),
       [this](const RouterCall &call) { return waybillStep(call, Held); });
    on(QStringLiteral("api.transpation.freightOrderUseBox.batch"),
       [this](const RouterCall &call) { return wallBoxes(call); });
    on(kPickingFind, [this](const RouterCall &call) { return pickingRows(call); });
    on(kPickingHeadFind, [this](const RouterCall &call) { return pickingHeads(call); });
    on(QStringLiteral("api.warehouse.pickingByNumbers.confirm"),
       [this](const RouterCall &call) { return pickConfirm(call); });
    on(QStringLiteral("api.transpation.orderSecondConfirm.freight"),
       [this](const RouterCall &call) { return secondConfirm(call); });
    // An accessory is found by its barcode only: a waybill scanned into the accessory field finds nothing.
    on(kItemFind, [this](const RouterCall &call) {
        return listed(call, fixtureRows(m_data, kItemFind), {{Filter::AnyOf, "barcodes", "barcode"}});
    });
    on(kPutawayFind, [this](const RouterCall &call) { return putawayOrders(call); });
    on(QStringLiteral("api.warehouse.updatePutAwayDist.batch"),
       [this](const RouterCall &call) { return putawaySubmit(call); });
    on(QStringLiteral("api.warehouse.customerSet.find"), [this](const RouterCall &call) { return settings(call); });
    on(QStringLiteral("api.transpation.orderByCondition.find"),
       [this](const RouterCall &call) { return pendingList(call); });
    on(kOutboundPrintFind, [this](const RouterCall &call) { return outboundPrintList(call); });
    on(kInvoiceFind, [this](const RouterCall &call) { return invoiceList(call); });
    on(QStringLiteral("api.warehouse.postedPickingHead.batch"),
       [this](const RouterCall &call) { return pickPosted(call); });
    // Print reports and the invoice mark, and the rows they mark.
    on(QStringLiteral("api.transpation.printFeight.batch"), [this](const RouterCall &call) {
        return markIds(call, WaybillPrinted, kWaybill, fixtureRows(m_data, kFreightFind));
    });
    on(QStringLiteral("api.warehouse.printPicking.batch"),
       [this](const RouterCall &call) { return markIds(call, PickPrinted, QStringLiteral("拣货单"), pickLists()); });
    // The outbound print list's orders and the ones the scan query gives (the
    // scan station prints those after its item check).
    on(QStringLiteral("api.warehouse.printOutboundHead.batch"), [this](const RouterCall &call) {
        QJsonArray known = outboundPrintRows();
        for (const QJsonValue &row : fixtureRows(m_data, kFreightFind)) {
            for (const QJsonValue &head : outboundOrders(row.toObject()))
                known.append(head);
        }
        return markIds(call, OutboundPrinted, QStringLiteral("出库单"), known);
    });
    on(QStringLiteral("api.warehouse.putawayHead.print"), [this](const RouterCall &call) {
        QJsonArray heads;
        for (const QJsonValue &row : putawayRows())
            heads.append(row.toObject().value(QStringLiteral("putawayHead")));
        return markIds(call, PutawayPrinted, QStringLiteral("上架单"), heads);
    });
    on(QStringLiteral("api.warehouse.printInvoicing.batch"),
       [this](const RouterCall &call) { return markIds(call, InvoicePrinted, QStringLiteral("发票"), invoiceRows()); });

    for (const FlowStep &step : flowSteps())
        on(step.countMethod, [this, step](const RouterCall &) { return countReply(pendingAt(step).size()); });
    // Each badge counts the rows its list shows as it opens: those with none
    // of its flags set.
    struct Badge
    {
        const char *method;
        QJsonArray (SampleRun::*rows)() const;
        const char *flags[2];
    };
    const Badge badges[] = {
        {"api.transpation.orderNotPrintCount.freight", &SampleRun::waybills, {"isPrinted", "isShipped"}},
        {"api.warehouse.notPrintCount.picking", &SampleRun::pickLists, {"isPrinted"}},
        {"api.warehouse.notApproveCount.picking", &SampleRun::pickLists, {"isPosted"}},
        {"api.warehouse.notPickDoneCount.outbound", &SampleRun::pickLists, {"isPickDone"}},
        {"api.warehouse.notPrintCount.outbound", &SampleRun::outboundPrintRows, {"isPrinted", "isShiped"}},
        {"api.warehouse.notPutAwayCount.outbound", &SampleRun::putawayRows, {"putawayHead.isPosted"}},
        {"api.warehouse.notPrintPutAwayCount.outbound", &SampleRun::putawayRows, {"putawayHead.isPrinted"}},
        {"api.warehouse.outboundNotPrintCount.invoicing", &SampleRun::invoiceRows, {"isInvoice"}},
    };
    for (const Badge &badge : badges) {
        on(QLatin1String(badge.method), [this, badge](const RouterCall &) {
            int waiting = 0;
            for (const QJsonValue &row : (this->*badge.rows)()) {
                waiting += std::none_of(std::begin(badge.flags), std::end(badge.flags), [&row](const char *flag) {
                    return flag && valueAt(row.toObject(), QLatin1String(flag)).toBool();
                });
            }
            return countReply(waiting);
        });
    }
}

QJsonArray SampleRun::markedRows(const QString &method, std::initializer_list<Mark> marks) const
{
    QJsonArray rows;
    for (const QJsonValue &value : fixtureRows(m_data, method)) {
        QJsonObject row = value.toObject();
        for (const Mark &mark : marks) {
            const QString key = valueAt(row, QLatin1String(mark.key)).toString();
            if (!key.isEmpty() && isDone(mark.step, key))
                setFlag(row, QLatin1String(mark.flag));
        }
        rows.append(row);
    }
    return rows;
}

// The stations' steps are kept by waybill number, the waybill print by id:
// an order without a number prints too. A waybill weighed in this run
// weighs what the station gave.
QJsonArray SampleRun::waybills() const
{
    QJsonArray rows = markedRows(kFreightFind, {{Scanned, "number", "isScaned"},
                                                {Packed, "number", "isPacked"},
                                                {Weighed, "number", "isWeighted"},
                                                {Shipped, "number", "isShipped"},
                                                {Held, "number", "isHold"},
                                                {WaybillPrinted, "id", "isPrinted"}});
    for (int i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const auto weight = m_weights.constFind(row.value(QStringLiteral("number")).toString());
        if (weight != m_weights.constEnd()) {
            row.insert(QStringLiteral("weight"), *weight);
            rows.replace(i, row);
        }
    }
    return rows;
}

QJsonObject SampleRun::waybill(const QString &key, const QString &value) const
{
    if (value.isEmpty())
        return QJsonObject();
    for (const QJsonValue &row : waybills()) {
        if (row.toObject().value(key).toString() == value)
            return row.toObject();
    }
    return QJsonObject();
}

// The freight-order list pages its sample as the service does: only the
// asked ids, the asked waybill number ("number" or "freightOrderNumber", as
// the stations look one up), printed and shipped state, then the asked page
// ("pageSize" 0 or absent: all).
RouterReply SampleRun::freightOrders(const RouterCall &call) const
{
    const QJsonValue ids = call.params.value(QStringLiteral("ids"));
    QString number = text(call, QStringLiteral("number"));
    if (number.isEmpty())
        number = text(call, QStringLiteral("freightOrderNumber"));
    QJsonArray rows;
    for (const QJsonValue &row : waybills()) {
        const QJsonObject order = row.toObject();
        if (ids.isArray() && !ids.toArray().contains(order.value(QStringLiteral("id"))))
            continue;
        if (!number.isEmpty() && order.value(QStringLiteral("number")).toString() != number)
            continue;
        rows.append(order);
    }
    return listed(call, rows, {{Filter::Flag, "isPrinted", "isPrinted"}, {Filter::Flag, "isShipped", "isShipped"}});
}

// The item check's own orders where the sample has them, else made from the
// waybill's orders and lines. What only the outbound query's sample tells of
// an order (its time, source, buyer's message) is added; the state is the
// waybill's in this run.
QJsonArray SampleRun::outboundOrders(const QJsonObject &order) const
{
    const QString number = order.value(QStringLiteral("number")).toString();
    QJsonObject freight = order;
    freight.remove(QStringLiteral("outboundHeadList"));
    freight.remove(QStringLiteral("outboundLineList"));
    QHash<QString, QJsonObject> described;
    for (const QJsonValue &row : fixtureRows(m_data, kOutboundFind))
        described.insert(row.toObject().value(QStringLiteral("id")).toString(), row.toObject());
    auto stamped = [&](QJsonObject head) {
        const QString id = head.value(QStringLiteral("id")).toString();
        const QJsonObject more = described.value(id);
        for (auto it = more.constBegin(); it != more.constEnd(); ++it) {
            if (!head.contains(it.key()))
                head.insert(it.key(), it.value());
        }
        auto flag = [&](const char *key) { return order.value(QLatin1String(key)).toBool(); };
        head.insert(QStringLiteral("freightOrderId"), order.value(QStringLiteral("id")));
        head.insert(QStringLiteral("freightOrderNumber"), number);
        head.insert(QStringLiteral("carrierName"), order.value(QStringLiteral("carrierName")));
        head.insert(QStringLiteral("isScaned"), flag("isScaned"));
        head.insert(QStringLiteral("isReturnChanged"), flag("isReturnChanged"));
        head.insert(QStringLiteral("isPacked"), flag("isPacked"));
        head.insert(QStringLiteral("isShiped"), flag("isShipped"));
        head.insert(QStringLiteral("isHold"), flag("isHold"));
        head.insert(QStringLiteral("actualWeight"), order.value(QStringLiteral("weight")).toDouble());
        head.insert(QStringLiteral("isPrinted"),
                    head.value(QStringLiteral("isPrinted")).toBool() || isDone(OutboundPrinted, id));
        head.insert(QStringLiteral("freightOrder"), freight);
        return head;
    };
    QJsonArray rows;
    for (const QJsonValue &row : fixtureRows(m_data, kScanFind)) {
        if (!number.isEmpty() && row.toObject().value(QStringLiteral("freightOrderNumber")).toString() == number)
            rows.append(stamped(row.toObject()));
    }
    if (!rows.isEmpty())
        return rows;
    // Lines the sample gives the waybill as a whole go with its first order;
    // each gets an id and a barcode so that the item check can count it.
    const QString id = order.value(QStringLiteral("id")).toString();
    QJsonArray lines;
    int index = 0;
    for (const QJsonValue &value : order.value(QStringLiteral("outboundLineList")).toArray()) {
        QJsonObject line = value.toObject();
        line.insert(QStringLiteral("id"), id + QStringLiteral("-") + QString::number(++index));
        if (!line.contains(QStringLiteral("itemBarcode")))
            line.insert(QStringLiteral("itemBarcode"),
                        QStringLiteral("69") + line.value(QStringLiteral("itemSpecCode")).toString());
        if (!line.contains(QStringLiteral("itemType")))
            line.insert(QStringLiteral("itemType"), QStringLiteral("GOODS"));
        lines.append(line);
    }
    for (const QJsonValue &value : order.value(QStringLiteral("outboundHeadList")).toArray()) {
        QJsonObject head = value.toObject();
        head.insert(QStringLiteral("outboundLineList"), rows.isEmpty() ? lines : QJsonArray());
        rows.append(stamped(head));
    }
    return rows;
}

// The scan query: the outbound orders of one waybill; an unknown number is
// refused with the service's message, as the scan station shows it.
RouterReply SampleRun::scanQuery(const RouterCall &call) const
{
    const QString number = text(call, QStringLiteral("feightOrderNumber"));
    if (number.isEmpty())
        return nothingGiven();
    const QJsonObject order = waybill(QStringLiteral("number"), number);
    if (order.isEmpty())
        return refused(kWaybill, number, QStringLiteral("不存在"));
    return done(outboundOrders(order));
}

// The outbound query: a station's by waybill number or id; 查询's
// ("isLike") every order by parts of its own and its waybill's numbers,
// held or not as asked.
RouterReply SampleRun::outboundQuery(const RouterCall &call) const
{
    const QString number = text(call, QStringLiteral("feightOrderNumber"));
    const QString id = text(call, QStringLiteral("feightOrderId"));
    if (text(call, QStringLiteral("isLike")) == QLatin1String("true") || (number.isEmpty() && id.isEmpty())) {
        QJsonArray rows;
        for (const QJsonValue &order : waybills()) {
            for (const QJsonValue &head : outboundOrders(order.toObject()))
                rows.append(head);
        }
        return listed(call, rows,
                      {{Filter::Part, "number", "number"},
                       {Filter::Part, "feightOrderNumber", "freightOrderNumber"},
                       {Filter::Flag, "isHold", "isHold"}});
    }
    const QJsonObject order =
        number.isEmpty() ? waybill(QStringLiteral("id"), id) : waybill(QStringLiteral("number"), number);
    return done(order.isEmpty() ? QJsonArray() : outboundOrders(order));
}

// The details of one outbound order by its id; an unknown id finds nothing.
RouterReply SampleRun::outboundDetail(const RouterCall &call) const
{
    const QString id = text(call, QStringLiteral("id"));
    for (const QJsonValue &order : waybills()) {
        for (const QJsonValue &head : outboundOrders(order.toObject())) {
            if (!id.isEmpty() && head.toObject().value(QStringLiteral("id")).toString() == id)
                return done({outboundDetailOf(head.toObject())});
        }
    }
    return done();
}

// Where it goes is the sample details' own where they have it, else its
// waybill's address; its invoice is the invoice list's, where it has one.
QJsonObject SampleRun::outboundDetailOf(const QJsonObject &head) const
{
    const QString id = head.value(QStringLiteral("id")).toString();
    QJsonObject detail;
    for (const QJsonValue &row : fixtureRows(m_data, kDetailFind)) {
        if (valueAt(row.toObject(), QStringLiteral("outboundHead.id")).toString() == id)
            detail = row.toObject();
    }
    const QJsonObject freight = head.value(QStringLiteral("freightOrder")).toObject();
    if (!detail.contains(QStringLiteral("outboundShipping"))) {
        QStringList address;
        for (const char *part : {"shipToProvinceName", "shipToCityName", "shipToDistrictName", "shipToAddress"})
            address.append(freight.value(QLatin1String(part)).toString());
        address.removeAll(QString());
        detail.insert(QStringLiteral("outboundShipping"),
                      QJsonObject{{QStringLiteral("contactName"), freight.value(QStringLiteral("shipToContactName"))},
                                  {QStringLiteral("contactPhone"), freight.value(QStringLiteral("shipToContactPhone"))},
                                  {QStringLiteral("address"), address.join(QLatin1Char(' '))}});
    }
    for (const QJsonValue &row : invoiceRows()) {
        QJsonObject invoice = row.toObject();
        if (invoice.value(QStringLiteral("outboundNumber")) != head.value(QStringLiteral("number")))
            continue;
        // The list dates it in milliseconds, the details as text.
        const qint64 time = invoice.value(QStringLiteral("invoiceTime")).toString().toLongLong();
        invoice.insert(QStringLiteral("invoiceTime"),
                       QDateTime::fromMSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        detail.insert(QStringLiteral("outboundInvoicing"), invoice);
    }
    QJsonObject own = head;
    own.remove(QStringLiteral("outboundLineList"));
    own.remove(QStringLiteral("freightOrder"));
    detail.insert(QStringLiteral("outboundHead"), own);
    detail.insert(QStringLiteral("freightOrder"), freight);
    return detail;
}

// Packing, weighing, shipping and the hold of one waybill by its number,
// each once and in the warehouse's order.
RouterReply SampleRun::waybillStep(const RouterCall &call, Step step)
{
    QString number = text(call, QStringLiteral("feightOrderNumber"));
    if (number.isEmpty())
        number = text(call, QStringLiteral("freightOrderNumber"));
    // The waybill list holds an order by its id.
    const QString id = number.isEmpty() ? text(call, QStringLiteral("freightOrderId")) : QString();
    const QJsonObject order =
        id.isEmpty() ? waybill(QStringLiteral("number"), number) : waybill(QStringLiteral("id"), id);
    // The run keeps its steps by number: an order without one is not found.
    const QString asked = id.isEmpty() ? number : id;
    number = order.value(QStringLiteral("number")).toString();
    if (number.isEmpty())
        return refused(kWaybill, asked, QStringLiteral("不存在"));
    auto flag = [&](const char *key) { return order.value(QLatin1String(key)).toBool(); };
    if (flag("isShipped"))
        return refused(kWaybill, number, QStringLiteral("已发货"));
    if (step != Held && flag("isHold"))
        return refused(kWaybill, number, QStringLiteral("已拦截"));
    switch (step) {
    case Packed:
        if (!flag("isScaned"))
            return refused(kWaybill, number, QStringLiteral("未扫描"));
        if (flag("isPacked"))
            return refused(kWaybill, number, QStringLiteral("已打包"));
        break;
    case Weighed:
        if (!flag("isPacked"))
            return refused(kWaybill, number, QStringLiteral("未打包"));
        if (flag("isWeighted"))
            return refused(kWaybill, number, QStringLiteral("已称重"));
        break;
    case Shipped:
        if (!flag("isWeighted"))
            return refused(kWaybill, number, QStringLiteral("未称重"));
        break;
    case Held:
        if (flag("isHold"))
            return refused(kWaybill, number, QStringLiteral("已拦截"));
        break;
    default:
        break;
    }
    if (step == Weighed)
        m_weights.insert(number, text(call, QStringLiteral("actualWeight")).toDouble());
    markDone(step, number);
    return done();
}

// The scan pass of waybills by id: all of them or none.
RouterReply SampleRun::scanPass(const RouterCall &call)
{
    const QStringList ids = texts(call, QStringLiteral("ids"));
    QStringList numbers;
    for (const QString &id : ids) {
        const QJsonObject order = waybill(QStringLiteral("id"), id);
        if (order.isEmpty())
            return refused(kWaybill, id, QStringLiteral("不存在"));
        const QString number = order.value(QStringLiteral("number")).toString();
        if (order.value(QStringLiteral("isScaned")).toBool())
            return refused(kWaybill, number, QStringLiteral("已扫描"));
        if (order.value(QStringLiteral("isHold")).toBool())
            return refused(kWaybill, number, QStringLiteral("已拦截"));
        numbers.append(number);
    }
    if (numbers.isEmpty())
        return nothingGiven();
    for (const QString &number : qAsConst(numbers))
        markDone(Scanned, number);
    return done();
}

// The wave wall refuses the box of one sample order, and only when that
// order is among the chosen.
RouterReply SampleRun::wallBoxes(const RouterCall &call) const
{
    QJsonArray refused;
    for (const QJsonValue &entry : call.params.value(QStringLiteral("freightPrintRequestList")).toArray()) {
        const QJsonObject request = entry.toObject();
        const QString id = request.value(QStringLiteral("id")).toVariant().toString();
        if (id != kWallRefusedId)
            continue;
        const QJsonObject order = waybill(QStringLiteral("id"), id);
        refused.append(
            QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("number"), order.value(QStringLiteral("number"))}});
    }
    return RouterReply::json({{QStringLiteral("errors"), QJsonArray()}, {QStringLiteral("freightOrderList"), refused}});
}

QJsonArray SampleRun::pickLists() const
{
    return markedRows(kPickingFind, {{PickPrinted, "id", "isPrinted"},
                                     {Picked, "number", "isPosted"},
                                     {SecondConfirmed, "freightOrderId", "isPickDone"}});
}

// The pick lists of the print list and the second sort: by waybill, number,
// outbound order and waybill ids, printed and confirmed state, paged.
RouterReply SampleRun::pickingRows(const RouterCall &call) const
{
    return listed(call, pickLists(),
                  {{Filter::Text, "freightOrderNumber", "freightOrderNumber"},
                   {Filter::Text, "number", "number"},
                   {Filter::Text, "outNumber", "outNumber"},
                   {Filter::AnyOf, "freightOrderIds", "freightOrderId"},
                   {Filter::Flag, "isPrinted", "isPrinted"},
                   {Filter::Flag, "isPosted", "isPosted"}});
}

// 查询's pick lists by number: those of the print list, with what this run
// did to them.
RouterReply SampleRun::pickingHeads(const RouterCall &call) const
{
    QJsonArray rows;
    for (const QJsonValue &row : pickLists()) {
        QJsonObject pick = row.toObject();
        if (!pick.contains(QStringLiteral("outboundNumber")))
            pick.insert(QStringLiteral("outboundNumber"), pick.value(QStringLiteral("outNumber")));
        rows.append(pick);
    }
    return listed(call, rows, {{Filter::Text, "number", "number"}});
}

// The outbound orders of the print list, shipped when their waybill was
// shipped in this run.
QJsonArray SampleRun::outboundPrintRows() const
{
    return markedRows(kOutboundPrintFind,
                      {{OutboundPrinted, "id", "isPrinted"}, {Shipped, "freightOrderNumber", "isShiped"}});
}

RouterReply SampleRun::outboundPrintList(const RouterCall &call) const
{
    return listed(call, outboundPrintRows(),
                  {{Filter::Text, "number", "number"},
                   {Filter::Text, "feightOrderNumber", "freightOrderNumber"},
                   {Filter::AnyOf, "freightOrderIds", "freightOrderId"},
                   {Filter::Flag, "isPrint", "isPrinted"},
                   {Filter::Flag, "isOut", "isShiped"}});
}

QJsonArray SampleRun::invoiceRows() const
{
    return markedRows(kInvoiceFind, {{InvoicePrinted, "id", "isInvoice"}});
}

// The invoice list: invoices dated from "startDate" to "endDate" (whole
// days, "yyyy-MM-dd hh:mm:ss"), by numbers and printed state, paged.
RouterReply SampleRun::invoiceList(const RouterCall &call) const
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    const QDate from = QDate::fromString(text(call, QStringLiteral("startDate")).left(10), format);
    const QDate to = QDate::fromString(text(call, QStringLiteral("endDate")).left(10), format);
    QJsonArray dated;
    for (const QJsonValue &row : invoiceRows()) {
        const QDate day =
            QDateTime::fromMSecsSinceEpoch(row.toObject().value(QStringLiteral("invoiceTime")).toString().toLongLong())
                .date();
        if ((!from.isValid() || day >= from) && (!to.isValid() || day <= to))
            dated.append(row);
    }
    return listed(call, dated,
                  {{Filter::Text, "feightOrderNumber", "feightOrderNumber"},
                   {Filter::Text, "outboundNumber", "outboundNumber"},
                   {Filter::Text, "invoicingNumber", "invoiceNumber"},
                   {Filter::Flag, "isInvoice", "isInvoice"}});
}

RouterReply SampleRun::markIds(const RouterCall &call, Step step, const QString &what, const QJsonArray &known)
{
    QStringList ids = texts(call, QStringLiteral("ids"));
    for (const QJsonValue &entry : call.params.value(QStringLiteral("prints")).toArray())
        ids.append(entry.toObject().value(QStringLiteral("id")).toVariant().toString());
    if (ids.isEmpty())
        return nothingGiven();
    QSet<QString> knownIds;
    for (const QJsonValue &row : known)
        knownIds.insert(row.toObject().value(QStringLiteral("id")).toString());
    for (const QString &id : qAsConst(ids)) {
        if (!knownIds.contains(id))
            return refused(what, id, QStringLiteral("不存在"));
    }
    for (const QString &id : qAsConst(ids))
        markDone(step, id);
    return done();
}

// The pick confirmation of the detail window: pick lists by id.
RouterReply SampleRun::pickPosted(const RouterCall &call)
{
    const QStringList ids = texts(call, QStringLiteral("ids"));
    if (ids.isEmpty())
        return nothingGiven();
    const QJsonArray lists = pickLists();
    QJsonArray rows;
    for (const QString &id : ids) {
        QJsonObject found;
        for (const QJsonValue &row : lists) {
            if (row.toObject().value(QStringLiteral("id")).toString() == id)
                found = row.toObject();
        }
        if (found.isEmpty())
            return refused(QStringLiteral("拣货单"), id, QStringLiteral("不存在"));
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("number"), found.value(QStringLiteral("number"))},
                                {QStringLiteral("isPosted"), true}});
    }
    for (const QJsonValue &row : qAsConst(rows))
        markDone(Picked, row.toObject().value(QStringLiteral("number")).toString());
    return done(rows);
}

// Pick lists confirmed by number, each once; a number the sample does not
// know is refused.
RouterReply SampleRun::pickConfirm(const RouterCall &call)
{
    QSet<QString> known;
    for (const QString &method : {kPickingHeadFind, kPickingFind}) {
        for (const QJsonValue &row : fixtureRows(m_data, method))
            known.insert(row.toObject().value(QStringLiteral("number")).toString());
    }
    for (const QJsonValue &row : fixtureRows(m_data, kFreightFind)) {
        for (const QJsonValue &head : row.toObject().value(QStringLiteral("outboundHeadList")).toArray()) {
            for (const QJsonValue &pick : head.toObject().value(QStringLiteral("pickingHeadList")).toArray())
                known.insert(pick.toObject().value(QStringLiteral("number")).toString());
        }
    }
    const QStringList numbers = texts(call, QStringLiteral("numbers"));
    if (numbers.isEmpty())
        return nothingGiven();
    for (const QString &number : numbers) {
        if (number.isEmpty() || !known.contains(number))
            return refused(QStringLiteral("拣货单"), number, QStringLiteral("不存在"));
        if (isDone(Picked, number))
            return refused(QStringLiteral("拣货单"), number, QStringLiteral("已确认"));
    }
    for (const QString &number : numbers)
        markDone(Picked, number);
    return done();
}

// The second sort's confirmation of waybills by id, each once.
RouterReply SampleRun::secondConfirm(const RouterCall &call)
{
    const QStringList ids = texts(call, QStringLiteral("ids"));
    QJsonArray rows;
    for (const QString &id : ids) {
        const QJsonObject order = waybill(QStringLiteral("id"), id);
        if (order.isEmpty())
            return refused(kWaybill, id, QStringLiteral("不存在"));
        if (isDone(SecondConfirmed, id))
            return refused(kWaybill, order.value(QStringLiteral("number")).toString(), QStringLiteral("已确认"));
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("number"), order.value(QStringLiteral("number"))},
                                {QStringLiteral("isSecondConfirm"), true}});
    }
    if (rows.isEmpty())
        return nothingGiven();
    for (const QString &id : ids)
        markDone(SecondConfirmed, id);
    return done(rows);
}

const QList<SampleRun::FlowStep> &SampleRun::flowSteps()
{
    static const QList<FlowStep> steps = {
        {QStringLiteral("SCAN"), QStringLiteral("api.warehouse.notScanCount.outbound"), nullptr, "isScaned"},
        {QString(), QStringLiteral("api.warehouse.notPackCount.outbound"), "isScaned", "isPacked"},
        {QStringLiteral("WEIGHT"), QStringLiteral("api.warehouse.notWeightCount.outbound"), "isPacked", "isWeighted"},
        {QStringLiteral("SHIPPING"), QStringLiteral("api.warehouse.notShipCount.outbound"), "isWeighted", "isShipped"},
    };
    return steps;
}

// The waybills of the sample that wait at a step in this run, in the
// sample's order, as the pending list shows them: past the step before, not
// yet through this one, neither held nor shipped. A waybill without a number
// cannot be scanned at any station, so it waits nowhere.
QJsonArray SampleRun::pendingAt(const FlowStep &step) const
{
    QJsonArray rows;
    for (const QJsonValue &row : waybills()) {
        const QJsonObject order = row.toObject();
        auto flag = [&](const char *key) { return order.value(QLatin1String(key)).toBool(); };
        const QString number = order.value(QStringLiteral("number")).toString();
        if (number.isEmpty() || flag("isShipped") || flag("isHold") || flag(step.own)
            || (step.after && !flag(step.after)))
            continue;
        QJsonArray outboundNumbers;
        for (const QJsonValue &head : order.value(QStringLiteral("outboundHeadList")).toArray())
            outboundNumbers.append(head.toObject().value(QStringLiteral("number")).toString());
        rows.append(QJsonObject{{QStringLiteral("id"), order.value(QStringLiteral("id"))},
                                {QStringLiteral("number"), number},
                                {QStringLiteral("carrierName"), order.value(QStringLiteral("carrierName"))},
                                {QStringLiteral("outboundNumbers"), outboundNumbers}});
    }
    return rows;
}

// The pending list of one flow step, paged; the same waybills as the
// step's count.
RouterReply SampleRun::pendingList(const RouterCall &call) const
{
    const QString flowType = text(call, QStringLiteral("flowType"));
    for (const FlowStep &step : flowSteps()) {
        if (!flowType.isEmpty() && step.flowType == flowType)
            return page(call, pendingAt(step));
    }
    return refused(QStringLiteral("流程"), flowType, QStringLiteral("不存在"));
}

// The putaway orders; one put away in this run reads as posted, one printed
// as printed.
QJsonArray SampleRun::putawayRows() const
{
    return markedRows(kPutawayFind, {{PutAway, "putawayHead.id", "putawayHead.isPosted"},
                                     {PutAway, "putawayHead.id", "putawayHead.isSubmit"},
                                     {PutawayPrinted, "putawayHead.id", "putawayHead.isPrinted"}});
}

// Putaway orders by number (the putaway station), else the whole list (the
// search), by type and printed state (the print list), paged.
RouterReply SampleRun::putawayOrders(const RouterCall &call) const
{
    return listed(call, putawayRows(),
                  {{Filter::Text, "number", "putawayHead.number"},
                   {Filter::Text, "type", "putawayHead.type"},
                   {Filter::Flag, "isPrinted", "putawayHead.isPrinted"}});
}

// A putaway submission, once per order.
RouterReply SampleRun::putawaySubmit(const RouterCall &call)
{
    const QJsonArray orders = putawayRows();
    QStringList ids;
    for (const QJsonValue &entry : call.params.value(QStringLiteral("putawayDistUpdateRequestList")).toArray()) {
        const QString id = entry.toObject().value(QStringLiteral("putawayHeadId")).toVariant().toString();
        QJsonObject head;
        for (const QJsonValue &row : orders) {
            const QJsonObject candidate = row.toObject().value(QStringLiteral("putawayHead")).toObject();
            if (candidate.value(QStringLiteral("id")).toString() == id)
                head = candidate;
        }
        if (head.isEmpty())
            return refused(QStringLiteral("上架单"), id, QStringLiteral("不存在"));
        if (head.value(QStringLiteral("isPosted")).toBool())
            return refused(QStringLiteral("上架单"), head.value(QStringLiteral("number")).toString(),
                           QStringLiteral("已上架"));
        ids.append(id);
    }
    if (ids.isEmpty())
        return nothingGiven();
    for (const QString &id : qAsConst(ids))
        markDone(PutAway, id);
    return done();
}

// The warehouse settings answer by "code": the matching row, and its value
// also as the reply's own "value".
RouterReply SampleRun::settings(const RouterCall &call) const
{
    const QString code = text(call, QStringLiteral("code"));
    for (const QJsonValue &row : fixtureRows(m_data, QStringLiteral("api.warehouse.customerSet.find"))) {
        if (row.toObject().value(QStringLiteral("code")).toString() == code) {
            return RouterReply::json({{QStringLiteral("errors"), QJsonArray()},
                                      {QStringLiteral("value"), row.toObject().value(QStringLiteral("value"))},
                                      {QStringLiteral("result"), QJsonArray{row}}});
        }
    }
    return RouterReply::result(QJsonArray());
}

} // namespace

void serveSampleRun(TestRouterService &service, const QDir &data)
{
    auto *run = new SampleRun(data);
    run->install(service);
    QObject::connect(&service, &QObject::destroyed, [run] { delete run; });
}

} // namespace varo::test
