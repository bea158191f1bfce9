#include "picking/Varo_Dlg_Pick_Confirm_Detail.h"

#include "picking/Varo_PickingConfirm.h"
#include "picking/Varo_PickingResources.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/requests/PostedPickingHeadBatchRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Pick_Confirm_Detail.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

namespace {

enum Column { RowNumber, ItemInfo, Barcode, SpecCode, SpecName, Quantity, Scanned, ColumnCount };

// Quantities are whole pieces on the screen and in the total.
QString wholeNumber(double quantity)
{
    return QString::number(quantity, 'f', 0);
}

// The counts are read back from the texts; a text that is no number reads 0.
int countIn(const QString &text)
{
    return text.toInt();
}

// A space or tab is no part of a barcode.
QString withoutSpaces(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept;
}

} // namespace

Varo_Dlg_Pick_Confirm_Detail::Varo_Dlg_Pick_Confirm_Detail(QString number, PickingHead head, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Pick_Confirm_Detail_Class)
    , m_head(std::move(head))
{
    initPickingResources();
    ui->setupUi(this);
    Varo_KeyGuard::markScanField(this); // the scanner types into the dialog itself
    // Barcodes scanned under its own call or messages are counted once they
    // have gone; what it still keeps when it closes goes to its opener.
    m_home = new Varo_ScanHome(this);
    m_home->setCollector([this](const QString &barcode) { countPiece(withoutSpaces(barcode)); },
                         [this](const QString &typed) { m_scanBuffer = withoutSpaces(typed); });

    m_header = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    for (int column = ItemInfo; column < ColumnCount; ++column)
        ui->treeWidget->header()->setSectionResizeMode(column, QHeaderView::Stretch);
    ui->treeWidget->clear();

    ui->lbl_picking_number->setText(number);
    fillLines();
}

Varo_Dlg_Pick_Confirm_Detail::~Varo_Dlg_Pick_Confirm_Detail()
{
    delete ui;
}

void Varo_Dlg_Pick_Confirm_Detail::fillLines()
{
    QTreeWidget *tree = ui->treeWidget;
    // Added up in a double: it never wraps, however large a quantity is.
    double total = 0;
    for (const PickingLine &line : m_head.pickingLineList()) {
        auto *item = new QTreeWidgetItem();
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setData(RowNumber, LineJsonRole, line.toJson());
        item->setText(ItemInfo, line.itemNumber() + QLatin1Char('\n') + line.itemName());
        item->setTextAlignment(ItemInfo, Qt::AlignLeft | Qt::AlignVCenter);
        item->setText(Barcode, line.itemBarcode());
        item->setText(SpecCode, line.itemSpecCode());
        item->setText(SpecName, line.itemSpecName());
        const QString quantity = wholeNumber(line.quantity());
        item->setText(Quantity, quantity);
        item->setForeground(Quantity, QColor(0, 0, 255));
        item->setTextAlignment(Quantity, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(Scanned, QStringLiteral("0"));
        item->setForeground(Scanned, QColor(255, 0, 0));
        item->setTextAlignment(Scanned, Qt::AlignRight | Qt::AlignVCenter);
        tree->addTopLevelItem(item);
        item->setText(RowNumber, QString::number(tree->topLevelItemCount()));
        total += quantity.toDouble();
        // The counts are ints: a quantity or a total beyond one
        // (3000000000, 1e12) can never be reached, and is refused.
        if (!Varo_Helpers::countFits(line.quantity()) || !Varo_Helpers::countFits(total))
            m_refusal = QStringLiteral("拣货单[") + ui->lbl_picking_number->text()
                        + QStringLiteral("]的数量超出范围, 无法校验");
    }

    ui->lbl_scan_count->setText(wholeNumber(total));
    ui->lbl_scan_count2->setText(wholeNumber(total));
    setCurrentCount(0);
}

// The bottom bar repeats the current count beside the total.
void Varo_Dlg_Pick_Confirm_Detail::setCurrentCount(int count)
{
    ui->lbl_scan_current_count->setText(QString::number(count));
    ui->lbl_scan_current_count2->setText(QString::number(count));
}

bool Varo_Dlg_Pick_Confirm_Detail::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        grabKeyboard();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // A hidden dialog must not keep the keyboard from the window below.
        releaseKeyboard();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void Varo_Dlg_Pick_Confirm_Detail::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A scan is its own characters: keys brushed before it are no part
        // of the barcode.
        const QString scanned = Varo_KeyGuard::scannedText(*event);
        const QString barcode = scanned.isNull() ? m_scanBuffer : withoutSpaces(scanned);
        m_scanBuffer.clear();
        countPiece(barcode);
        return;
    }
    default:
        if (!event->text().isEmpty())
            m_scanBuffer += event->text().trimmed();
        return;
    }
}

void Varo_Dlg_Pick_Confirm_Detail::countPiece(const QString &scanned)
{
    // A Return with nothing scanned is no piece: without this it would count
    // on the first line that has no barcode.
    if (scanned.isEmpty())
        return;
    // One or two keys are touched by mistake, never a barcode.
    if (!Varo_KeyGuard::isNumber(scanned)) {
        Varo_KeyGuard::refuseTyping(this);
        return;
    }
    if (!m_refusal.isEmpty()) {
        tell(m_refusal);
        return;
    }

    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        const PickingLine line(item->data(RowNumber, LineJsonRole).toJsonObject());
        if (line.itemBarcode() != scanned)
            continue;
        item->setText(Scanned, QString::number(countIn(item->text(Scanned)) + 1));
        setCurrentCount(countIn(ui->lbl_scan_current_count->text()) + 1);
        if (countIn(ui->lbl_scan_current_count->text()) > countIn(ui->lbl_scan_count->text()))
            tell(QStringLiteral("扫描确认数量有误,请重置后重新扫描！"));
        return;
    }
}

void Varo_Dlg_Pick_Confirm_Detail::tell(const QString &text)
{
    // The dialog may go while the message waits in its own loop.
    QPointer<Varo_Dlg_Pick_Confirm_Detail> self(this);
    Varo_Call::showInfo(text);
    if (self)
        activateWindow();
}

void Varo_Dlg_Pick_Confirm_Detail::on_btn_reset_clicked()
{
    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setText(Scanned, QStringLiteral("0"));
    setCurrentCount(0);
}

void Varo_Dlg_Pick_Confirm_Detail::on_btn_confirm_clicked()
{
    if (m_head.id().isEmpty()) {
        Varo_Call::showInfo(Varo_Call::unusableReplyText(QStringLiteral("拣货单确认失败!")), this);
        return;
    }
    PostedPickingHeadBatchRequest request;
    request.setIds({QJsonValue(m_head.id())});
    if (runPickingConfirmation(this, request, QStringLiteral("拣货单确认中..."), QStringLiteral("拣货单确认失败!"),
                               QStringLiteral("拣货单确认完成!"), m_head.number()))
        done(1);
}

void Varo_Dlg_Pick_Confirm_Detail::slot_btn_main_clicked()
{
    done(-1);
}
