#include "picking/Varo_Dlg_Pick_Confirm_Second.h"

#include "ui_Varo_Dlg_Pick_Confirm_Second.h"

#include "picking/Varo_Dlg_Pick_Confirm_Second_Detail.h"
#include "picking/Varo_LedConfig.h"
#include "picking/Varo_PickingResources.h"
#include "service/JsonRecord.h"
#include "service/records/PickingOutboundRow.h"
#include "service/requests/PickingHeadAssociateOutboundHeadFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_StationFrame.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// The boxes of a freight order's pick lists, lit while its detail dialog is
// open and cleared on every way out of it, however the dialog ends.
class LitBoxes
{
public:
    explicit LitBoxes(const QVector<PickingOutboundRow> &rows)
    {
        // One per row, in row order: a box holding two lists is sent twice.
        QStringList names;
        for (const PickingOutboundRow &row : rows) {
            m_boxes.append(row.pickingBox());
            names.append(m_boxes.last().name());
        }
        ledShowForBoxes(m_boxes, names, QStringLiteral("分拣墙亮灯中..."));
    }
    ~LitBoxes() { ledShowForBoxes(m_boxes, QStringList(), QStringLiteral("分拣墙灭灯中...")); }
    LitBoxes(const LitBoxes &) = delete;
    LitBoxes &operator=(const LitBoxes &) = delete;

private:
    QList<PickingBox> m_boxes;
};

} // namespace

Varo_Dlg_Pick_Confirm_Second::Varo_Dlg_Pick_Confirm_Second(const QString &notPickDoneCount, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Pick_Confirm_Second_Class)
{
    initPickingResources();
    ui->setupUi(this);
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    ui->lbl_count->setText(notPickDoneCount);
    m_frame->setScanField(ui->ledt_number, [this](const QString &number) { confirmPicking(number); });
    ui->ledt_number->setFocus();
}

Varo_Dlg_Pick_Confirm_Second::~Varo_Dlg_Pick_Confirm_Second()
{
    delete ui;
}

void Varo_Dlg_Pick_Confirm_Second::keyPressEvent(QKeyEvent *event)
{
    m_frame->handleKey(event);
}

void Varo_Dlg_Pick_Confirm_Second::confirmPicking(const QString &freightOrderNumber)
{
    const QString number = freightOrderNumber.trimmed();
    if (number.isEmpty())
        return;
    QPointer<Varo_Dlg_Pick_Confirm_Second> self(this);
    PickingHeadAssociateOutboundHeadFindRequest request;
    request.setFreightOrderNumber(number);
    request.setIsOwnerUser(false);
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("拣货单查询中..."), QStringLiteral("拣货单查询失败!"));
    if (!self)
        return;
    if (!call.ok()) {
        // The number stays, selected, so Enter asks again and a new scan
        // replaces it; one scanned under the refusal is told, not put there.
        m_frame->holdScan(number);
        return;
    }
    const QVector<PickingOutboundRow> rows = jsonArrayToRecords<PickingOutboundRow>(call.result);
    if (rows.isEmpty()) {
        // The service's error text is empty after a successful reply.
        Varo_StationFrame::tellError(QStringLiteral("没有查询到这个拣货单!\n") + call.error);
        if (self)
            m_frame->holdScan(number); // the message does not name it: the field does
        return;
    }
    int result = 0;
    {
        const LitBoxes lit(rows);
        // Pick lists scanned while the order was looked up and the wall lit
        // are the detail's, scanned there once it is up (its home takes them).
        Varo_Dlg_Pick_Confirm_Second_Detail detail(rows, nullptr);
        result = detail.exec();
    }
    if (!self)
        return;
    if (result == 1) {
        m_frame->clearScan(number);
        activateWindow();
        return;
    }
    // Not confirmed: the number stays for Enter to ask again, selected so
    // that the next scan replaces it instead of joining it.
    m_frame->keepScan();
}
