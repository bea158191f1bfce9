#include "putaway/Varo_Dlg_Putaway.h"

#include "ui_Varo_Dlg_Putaway.h"

#include "putaway/Varo_Dlg_Putaway_Detail.h"
#include "putaway/Varo_PutawayResources.h"
#include "service/records/PutawayOrder.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/PutawayHeadFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QKeyEvent>
#include <algorithm>
#include <memory>

namespace {

// The number is outside text: joined, never used as a format. It is named
// because the field is emptied behind the message.
QString refusal(const QString &reason, const QString &number)
{
    return reason + QStringLiteral("\n上架单号：") + number;
}

QString unknownNumber(const QString &number)
{
    return refusal(QStringLiteral("上架单号是错误的, 请检查后重试..."), number);
}

// What of the order a distribution needs is missing, if anything: the id a
// submission names the order and each line by, and its lines (a list,
// though an empty one).
QString missingPart(const PutawayOrder &order)
{
    const QString id = QStringLiteral("单据ID");
    if (order.putawayHead().id().isEmpty())
        return id;
    if (!order.get(QStringLiteral("putawayLineList")).isArray())
        return QStringLiteral("上架明细");
    const QList<PutawayLine> lines = order.putawayLineList();
    const bool lineIds =
        std::all_of(lines.begin(), lines.end(), [](const PutawayLine &line) { return !line.id().isEmpty(); });
    return lineIds ? QString() : id;
}

} // namespace

Varo_Dlg_Putaway::Varo_Dlg_Putaway(const QString &notPutAwayCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Putaway_Class)
{
    initPutawayResources();
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    m_frame->setCountDisplay(ui->lbl_count, notPutAwayCount, NotPutAwayCountOutboundRequest());
    m_frame->setScanField(ui->ledt_putaway_number, [this](const QString &number) { queryPutaway(number); });
    ui->ledt_putaway_number->setFocus();
}

Varo_Dlg_Putaway::~Varo_Dlg_Putaway()
{
    delete ui;
}

void Varo_Dlg_Putaway::keyPressEvent(QKeyEvent *event)
{
    m_frame->handleKey(event);
}

void Varo_Dlg_Putaway::on_btn_confirm_clicked()
{
    m_frame->enterScan();
    activateWindow();
}

void Varo_Dlg_Putaway::slot_clean_ledt_putaway_number()
{
    ui->ledt_putaway_number->clear();
    ui->ledt_putaway_number->setFocus();
}

void Varo_Dlg_Putaway::queryPutaway(const QString &number)
{
    PutawayHeadFindRequest request;
    request.setNumber(number);
    // A failed lookup says so with the service's text, or the step and the
    // code when there is none; it is not taken for an unknown number.
    Varo_Call::Options options;
    options.number = number;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("上架信息查询中..."),
                                                refusal(QStringLiteral("上架信息查询失败!"), number), options);
    if (!call.ok()) {
        m_frame->clearScan(number);
        activateWindow();
        return;
    }
    if (call.result.isEmpty()) {
        Varo_StationFrame::tellError(unknownNumber(number));
        m_frame->clearScan(number);
        activateWindow();
        return;
    }
    // Several orders for one number: the first is the one.
    const PutawayOrder order(call.result.first().toObject());
    if (const QString missing = missingPart(order); !missing.isEmpty()) {
        // Nothing of it could be put away: no distribution opens for it.
        Varo_Call::showInfo(
            Varo_Call::unusableReplyText(refusal(QStringLiteral("上架信息查询失败!"), number), missing));
        m_frame->keepScan();
        return;
    }
    if (order.putawayHead().isPosted()) {
        Varo_Call::showInfo(refusal(QStringLiteral("此单已上架, 请检查后重试..."), number));
        m_frame->clearScan(number);
        activateWindow();
        return;
    }

    {
        auto detail = std::make_unique<Varo_Dlg_Putaway_Detail>(order, nullptr);
        connect(detail.get(), &Varo_Dlg_Putaway_Detail::putawayDone, this,
                &Varo_Dlg_Putaway::slot_clean_ledt_putaway_number);
        detail->exec();
    }
    m_frame->refreshCount();
    // Left without a submission: the number stays, selected, so the next
    // scan replaces it.
    if (ui->ledt_putaway_number->text().trimmed() == number)
        m_frame->keepScan();
    else
        m_frame->clearScan(number);
    activateWindow();
}
