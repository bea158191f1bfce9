#include "picking/Varo_Dlg_Pick_Confirm_Second_Detail.h"

#include "picking/Varo_PickingConfirm.h"
#include "picking/Varo_PickingResources.h"
#include "service/Varo_Session.h"
#include "service/requests/OrderSecondConfirmFreightRequest.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Pick_Confirm_Second_Detail.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

const QString kDone = QStringLiteral("是");
const QString kNotDone = QStringLiteral("否");
const QColor kDoneColour(120, 230, 150);
const QColor kNotDoneColour(255, 200, 200);
const int kStateColumn = 3;
const int kColumnCount = 4;

const QString kDetailCellStyle = QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: rgb(0, 0, 0);\n}");

} // namespace

Varo_Dlg_Pick_Confirm_Second_Detail::Varo_Dlg_Pick_Confirm_Second_Detail(QVector<PickingOutboundRow> rows,
                                                                         QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Pick_Confirm_Second_Detail_Class)
    , m_rows(std::move(rows))
{
    initPickingResources();
    ui->setupUi(this);
    Varo_KeyGuard::markScanField(this); // the scanner types into the dialog itself
    // What is scanned under its own call or messages is scanned here once
    // they have gone; what it still keeps when it closes (confirmed) is the
    // station's next. Of what the station kept while it looked the order up,
    // the pick lists of this order are scanned here; every other number is
    // the station's, offered there once this dialog has closed.
    m_home = new Varo_ScanHome(this);
    m_home->setCollector([this](const QString &number) { scan(number); },
                         [this](const QString &typed) { Varo_WidgetHelpers::setEcho(ui->label_input, m_typed, typed); },
                         [this](const QString &number) { return isOwnNumber(number); });

    m_header = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    QHeaderView *header = ui->treeWidget->header();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 50);
    for (int column = 1; column < kColumnCount; ++column)
        header->setSectionResizeMode(column, QHeaderView::Stretch);

    fillRows();

    ui->label_input->clear();
    ui->label_input->show();
    ui->lbl_scan_count->setText(QString::number(m_rows.size()));
    ui->lbl_scan_current_count->setText(QStringLiteral("0"));
    ui->lbl_picking_number->setText(m_rows.isEmpty() ? QString() : m_rows.first().freightOrderNumber());

    ui->wg_main->setFocus(Qt::OtherFocusReason);
}

Varo_Dlg_Pick_Confirm_Second_Detail::~Varo_Dlg_Pick_Confirm_Second_Detail()
{
    delete ui;
}

void Varo_Dlg_Pick_Confirm_Second_Detail::fillRows()
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    for (const PickingOutboundRow &row : qAsConst(m_rows)) {
        auto *item = new QTreeWidgetItem(tree);
        item->setData(0, RowJsonRole, row.toJson());
        item->setData(0, ScanKeyRole, row.number());
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        tree->setItemWidget(
            item, 1,
            Varo_WidgetHelpers::makeCellLabelCut(item, row.number(), left, kDetailCellStyle, this, nullptr, 0, QString()));
        tree->setItemWidget(item, 2,
                            Varo_WidgetHelpers::makeCellLabelCut(item, row.pickingBoxLabel(), left, kDetailCellStyle, this,
                                                                 nullptr, 0, QString()));
        paintRow(item, row.isPickDone());
    }
}

void Varo_Dlg_Pick_Confirm_Second_Detail::paintRow(QTreeWidgetItem *item, bool done)
{
    item->setText(kStateColumn, done ? kDone : kNotDone);
    const QColor colour = done ? kDoneColour : kNotDoneColour;
    for (int column = 0; column < kColumnCount; ++column)
        item->setBackground(column, colour);
}

void Varo_Dlg_Pick_Confirm_Second_Detail::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A scan is its own characters: a key brushed before it is not part
        // of the number.
        const QString scanned = Varo_KeyGuard::scannedText(*event);
        const QString typed = scanned.isNull() ? m_typed : scanned; // a copy: the scan empties m_typed
        scan(typed);
        return;
    }
    default:
        Varo_WidgetHelpers::echoKey(event, ui->label_input, m_typed);
        return;
    }
}

void Varo_Dlg_Pick_Confirm_Second_Detail::scan(const QString &typed)
{
    const QString scanned = typed.toUpper();
    Varo_WidgetHelpers::setEcho(ui->label_input, m_typed, QString());
    // One or two keys are touched by mistake, never a pick list's number.
    if (!typed.trimmed().isEmpty() && !Varo_KeyGuard::isNumber(typed.trimmed())) {
        Varo_KeyGuard::refuseTyping(this);
        return;
    }

    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->data(0, ScanKeyRole).toString().toUpper() != scanned || item->text(kStateColumn) != kNotDone)
            continue;
        paintRow(item, true);
        ui->lbl_scan_current_count->setText(QString::number(ui->lbl_scan_current_count->text().toInt() + 1));
        return;
    }

    // Not in the list, or marked before: the bottom bar keeps what was read
    // until the next key. A number that is none of the order's pick lists
    // (the next order, a mistyped list) is the station's, offered there once
    // this dialog has closed.
    Varo_WidgetHelpers::echoUnmatched(ui->label_input, m_typed, typed);
    if (!isOwnNumber(typed.trimmed()))
        m_home->handOn(typed.trimmed());
}

bool Varo_Dlg_Pick_Confirm_Second_Detail::isOwnNumber(const QString &number) const
{
    const QString scanned = number.toUpper();
    const QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, ScanKeyRole).toString().toUpper() == scanned)
            return true;
    }
    return false;
}

void Varo_Dlg_Pick_Confirm_Second_Detail::on_btn_confirm_clicked()
{
    // The scan marks are the operator's aid only: the order is confirmed
    // whatever they show.
    const QString id = m_rows.isEmpty() ? QString() : m_rows.first().freightOrderId();
    if (id.isEmpty()) {
        Varo_Call::showInfo(Varo_Call::unusableReplyText(QStringLiteral("二次分拣确认失败")), this);
        return;
    }
    OrderSecondConfirmFreightRequest request;
    request.setIds({QJsonValue(id)});
    if (runPickingConfirmation(this, request, QString(), QStringLiteral("二次分拣确认失败"),
                               QStringLiteral("二次分拣确认完成"), m_rows.first().freightOrderNumber()))
        done(1);
}

void Varo_Dlg_Pick_Confirm_Second_Detail::slot_btn_main_clicked()
{
    done(-1);
}
