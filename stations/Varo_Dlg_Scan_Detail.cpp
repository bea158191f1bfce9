#include "stations/Varo_Dlg_Scan_Detail.h"

#include "ui_Varo_Dlg_Scan_Detail.h"

#include "printing/Varo_PrintConfig.h"
#include "printing/Varo_Template.h"
#include "service/Varo_Helpers.h"
#include "service/records/CustomerSet.h"
#include "service/requests/CustomerSetFindRequest.h"
#include "service/requests/PrintOutboundHeadBatchRequest.h"
#include "stations/Varo_OutboundLineRows.h"
#include "stations/Varo_ScanPass.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_StationFrame.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace {

const int kCountColumn = 6;
// What the operator scans to confirm a complete check.
const QString kConfirmCode = QStringLiteral("KOLVEX");

const QColor kComplete(120, 230, 150);
const QColor kTooMany(255, 200, 200);
const QColor kIncomplete(255, 255, 255);

// Decimal integers only; anything else counts as 0.
int intIn(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// A count label: the sum of the rows' counts, which typed counts can take
// beyond an int.
qint64 countIn(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

OutboundLine lineOf(const QTreeWidgetItem *item)
{
    return OutboundLine(item->data(0, Varo_Dlg_Scan_Detail::LineJsonRole).toJsonObject());
}

} // namespace

Varo_Dlg_Scan_Detail::Varo_Dlg_Scan_Detail(const QString &waybillNumber, const QVector<OutboundHead> &orders,
                                           QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Scan_Detail_Class)
    , orders(orders)
{
    ui->setupUi(this);
    Varo_KeyGuard::markScanField(this); // the scanner types into the dialog itself
    m_frame = new Varo_StationFrame(this, ui->vl_main);
    collectKept();
    Varo_StationFrame::styleSwitch(ui->btn_auto);
    ui->btn_auto->setChecked(true);

    OutboundLineRows::setUpColumns(ui->treeWidget, kCountColumn);

    ui->lbl_freight_number->setText(waybillNumber);
    setCollected(QString());
    addRows();
    m_frame->home()->callsOpening();
    findInvoice();
    findAutoPrint();
    // The lookup that opened the check ends here: what was scanned during
    // it is counted when it is an item, and is 扫描's once the check is left
    // when it is not.
    m_frame->home()->openingDone();
    setFocus();
}

Varo_Dlg_Scan_Detail::~Varo_Dlg_Scan_Detail()
{
    delete ui;
}

QString Varo_Dlg_Scan_Detail::refusal(const QVector<OutboundHead> &orders)
{
    double total = 0;
    for (const OutboundHead &order : orders) {
        // No line list at all is no order of nothing to count: an empty
        // check would pass it by a Return.
        if (!order.get(QStringLiteral("outboundLineList")).isArray())
            return Varo_Call::unusableReplyText(QStringLiteral("扫描失败!"), QStringLiteral("商品明细"));
        for (const OutboundLine &line : order.outboundLineList()) {
            if (OutboundLineRows::isServiceLine(line))
                continue;
            total += Varo_Helpers::wholePieces(line.quantity());
            if (!Varo_Helpers::countFits(line.quantity()) || !Varo_Helpers::countFits(total))
                return QStringLiteral("出库单[") + order.number() + QStringLiteral("]的数量超出范围, 无法校验");
        }
    }
    return QString();
}

void Varo_Dlg_Scan_Detail::addRows()
{
    const double total =
        OutboundLineRows::addRows(ui->treeWidget, orders, [this](QTreeWidgetItem *item, const OutboundLine &) {
            const int row = ui->treeWidget->indexOfTopLevelItem(item);
            auto *edit = new QLineEdit;
            edit->setProperty("itemIndex", row);
            edit->setStyleSheet(QStringLiteral("QLineEdit { border:none; background-color:transparent; "
                                               "padding-right:30px; font: 12pt \"微软雅黑\";}"));
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textChanged, this, &Varo_Dlg_Scan_Detail::slot_lineEdit_changed);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setForeground(kCountColumn, Qt::red);
            item->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
            ui->treeWidget->setItemWidget(item, kCountColumn, edit);
            edit->setText(QStringLiteral("0"));
        });
    ui->lbl_scan_count->setText(OutboundLineRows::wholeText(total));
    ui->lbl_scan_count2->setText(OutboundLineRows::wholeText(total));
    showCurrent(0);
}

void Varo_Dlg_Scan_Detail::findInvoice()
{
    ui->lbl_invoice->hide();
    ui->lbl_invoice_value->hide();
    QString invoiceNumber;
    if (!OutboundLineRows::findSingleInvoice(orders.first().number(), &invoiceNumber))
        return;
    ui->lbl_invoice->show();
    ui->lbl_invoice_value->show();
    ui->lbl_invoice_value->setText(invoiceNumber);
}

void Varo_Dlg_Scan_Detail::findAutoPrint()
{
    CustomerSetFindRequest request;
    request.setCode(QStringLiteral("scan"));
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("发票查询中..."), QString(), quiet);
    if (!call.ok())
        return;
    // The setting comes either as the reply's own "value" or as the first
    // row of "result".
    const CustomerSet setting(
        Varo_Helpers::jsonHas(call.reply, QStringLiteral("value")) ? call.reply : call.result.at(0).toObject());
    ui->btn_auto->setChecked(setting.value().toUpper() == QLatin1String("TRUE"));
}

QLineEdit *Varo_Dlg_Scan_Detail::countEdit(int row) const
{
    QTreeWidgetItem *item = ui->treeWidget->topLevelItem(row);
    return item ? qobject_cast<QLineEdit *>(ui->treeWidget->itemWidget(item, kCountColumn)) : nullptr;
}

int Varo_Dlg_Scan_Detail::rowCount(int row) const
{
    QLineEdit *edit = countEdit(row);
    return edit ? intIn(edit->text()) : 0;
}

qint64 Varo_Dlg_Scan_Detail::sumScannedCount() const
{
    qint64 sum = 0;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row)
        sum += rowCount(row);
    return sum;
}

void Varo_Dlg_Scan_Detail::showCurrent(qint64 current)
{
    ui->lbl_scan_current_count->setText(QString::number(current));
    ui->lbl_scan_current_count2->setText(QString::number(current));
}

void Varo_Dlg_Scan_Detail::setCollected(const QString &text)
{
    Varo_WidgetHelpers::setEcho(ui->label_input, m_collected, text);
}

// What is scanned while the check asks is counted here once it is free, as
// if scanned then; text not ended shows in the echo, and the next scan
// replaces it. Of what was kept during the lookup that opened the check (the
// station's waybill query, then the check's own invoice and setting
// queries), the check takes its own codes; the rest is the station's, and so
// is any code kept under its messages that none of its rows has. While a
// confirmation runs the check works and takes nothing: what is scanned then
// is the next parcel's, the station's once the check has passed, judged here
// as above when it was refused. The collector stays meanwhile: a scan F5 was
// pressed into goes on whole under the confirmation's questions and
// messages, and the echo drops its start.
void Varo_Dlg_Scan_Detail::collectKept()
{
    m_frame->home()->setCollector(
        [this](const QString &code) {
            if (handedOn(code))
                return;
            setCollected(QString());
            m_handingOut = true;
            scanCollected(code);
            m_handingOut = false;
        },
        // Kept keys go on from what the echo shows (a person's keys typed
        // before a pause); none clears it.
        [this](const QString &typed) {
            m_keptStart = m_keptStart || !typed.isEmpty();
            setCollected(typed.isEmpty() ? QString() : m_collected + typed);
        },
        [this](const QString &code) { return isOwnCode(code); });
}

// A number none of the rows has (the next parcel's waybill, a mistyped
// item): the station's, offered there once the check is left.
bool Varo_Dlg_Scan_Detail::handedOn(const QString &code)
{
    if (isOwnCode(code) || !Varo_KeyGuard::isNumber(code.trimmed()))
        return false;
    m_frame->home()->handOn(code);
    return true;
}

// A barcode of one of the rows, or the confirmation code.
bool Varo_Dlg_Scan_Detail::isOwnCode(const QString &code) const
{
    const QString text = code.trimmed().toUpper();
    if (text == kConfirmCode)
        return true;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
        if (rowHasCode(row, text))
            return true;
    }
    return false;
}

// `code` is in upper case; a line without a barcode has none.
bool Varo_Dlg_Scan_Detail::rowHasCode(int row, const QString &code) const
{
    const QString barcode = lineOf(ui->treeWidget->topLevelItem(row)).itemBarcode().toUpper();
    return !barcode.isEmpty() && barcode == code;
}

void Varo_Dlg_Scan_Detail::updateRowColor(int row)
{
    QTreeWidgetItem *item = ui->treeWidget->topLevelItem(row);
    if (!item)
        return;
    const double expected = Varo_Helpers::wholePieces(lineOf(item).quantity());
    const int scanned = rowCount(row);
    const QColor colour = scanned == expected ? kComplete : scanned > expected ? kTooMany : kIncomplete;
    for (int column = 0; column < ui->treeWidget->columnCount(); ++column)
        item->setBackground(column, colour);
    ui->treeWidget->scrollToItem(item);
}

void Varo_Dlg_Scan_Detail::slot_lineEdit_changed(const QString &)
{
    const QObject *edit = sender();
    if (edit)
        updateRowColor(edit->property("itemIndex").toInt());
    showCurrent(sumScannedCount());
}

void Varo_Dlg_Scan_Detail::keyPressEvent(QKeyEvent *event)
{
    // Keys that arrive while a confirmation still runs (its printing waits in
    // nested event loops) must not start another one.
    if (m_frame->isWorking())
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
        done(-1);
        return;
    case Qt::Key_F5:
        ui->btn_confirm->click();
        return;
    case Qt::Key_F2:
        ui->btn_reset->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A scan is its own run: a key touched before the scanner's (a
        // Space, held or not, a digit) is no part of the barcode.
        const QString scan = Varo_KeyGuard::scannedText(*event);
        const QString code = scan.isNull() ? m_collected : scan;
        setCollected(QString());
        // Begun before the check had been on screen for the grace (right
        // behind the waybill that opened it), or kept under its messages.
        if (!(m_keptStart && handedOn(code)))
            scanCollected(code);
        return;
    }
    default:
        if (m_collected.isEmpty())
            m_keptStart = !Varo_KeyGuard::shownForGrace(this, true, event->timestamp());
        Varo_WidgetHelpers::echoKey(event, ui->label_input, m_collected);
        return;
    }
}

void Varo_Dlg_Scan_Detail::scanCollected(const QString &code)
{
    // Blanks around a code (a scanner's leading Space) are no part of it.
    const QString text = code.trimmed().toUpper();
    const qint64 total = countIn(ui->lbl_scan_count->text());
    if (total == countIn(ui->lbl_scan_current_count->text()) && (text == kConfirmCode || text.isEmpty())) {
        // Handed out from what was kept: the confirmation, which changes
        // where kept codes go, waits until the hand-out is over.
        if (m_handingOut)
            QMetaObject::invokeMethod(ui->btn_confirm, &QAbstractButton::click, Qt::QueuedConnection);
        else
            ui->btn_confirm->click();
        return;
    }
    const auto matches = [&](int row) { return rowHasCode(row, text); };
    const auto expectedOf = [&](int row) {
        return ui->treeWidget->topLevelItem(row)->data(0, QuantityRole).toDouble();
    };
    bool matched = false;
    const int rows = ui->treeWidget->topLevelItemCount();
    for (int row = 0; row < rows; ++row) {
        if (!matches(row))
            continue;
        matched = true;
        int used = row;
        if (rowCount(row) == expectedOf(row)) {
            for (int next = row; next < rows; ++next) {
                if (matches(next) && expectedOf(next) > rowCount(next)) {
                    used = next;
                    break;
                }
            }
        }
        if (rowCount(used) == expectedOf(used)) {
            m_frame->playError();
            Varo_Call::showInfo(QStringLiteral("扫描数量超限！"));
            activateWindow();
            setCollected(QString());
            return;
        }
        // The line that takes the piece counts from its own count.
        countEdit(used)->setText(QString::number(qint64(rowCount(used)) + 1));
        ui->treeWidget->clearSelection();
        ui->treeWidget->topLevelItem(used)->setSelected(true);
        updateRowColor(used);
        showCurrent(sumScannedCount());
        if (sumScannedCount() > total) {
            Varo_Call::showInfo(QStringLiteral("扫描确认数量有误,请重置后重新扫描！"));
            activateWindow();
        }
        break;
    }
    if (total == countIn(ui->lbl_scan_current_count->text()))
        m_frame->playSuccess();
    if (matched)
        return;
    m_frame->playError();
    // A number is told where the operator looks, never with the tone alone
    // (one or two keys are a key touched by mistake), and offered at 扫描
    // once the check is left: the next parcel's waybill, a mistyped item.
    if (!Varo_KeyGuard::isNumber(code.trimmed()))
        return;
    Varo_WidgetHelpers::echoUnmatched(ui->label_input, m_collected, code.trimmed());
    handedOn(code);
}

bool Varo_Dlg_Scan_Detail::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
        if (countEdit(row) != edit)
            continue;
        QLineEdit *target = countEdit(key == Qt::Key_Up ? row - 1 : row + 1);
        if (target) {
            target->setFocus();
            target->selectAll();
        }
        break;
    }
    return true;
}

void Varo_Dlg_Scan_Detail::on_btn_reset_clicked()
{
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row)
        countEdit(row)->setText(QStringLiteral("0"));
    showCurrent(0);
    ui->lbl_invoice_value->setStyleSheet(QStringLiteral("QLabel#lbl_invoice_value\n{\n\tcolor:red;\n}"));
}

void Varo_Dlg_Scan_Detail::on_btn_confirm_clicked()
{
    if (m_frame->isWorking())
        return;
    if (ui->lbl_scan_count->text() != ui->lbl_scan_current_count->text()) {
        Varo_Call::showInfo(QStringLiteral("已扫描数目不等于合计扫描数，请检查后重试"));
        return;
    }
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row) {
        // Rounded to the nearest piece, half a piece up, in the double.
        const double expected = ui->treeWidget->topLevelItem(row)->data(0, QuantityRole).toDouble();
        if (rowCount(row) != std::floor(expected + 0.5)) {
            // The row number is ours; filled into the text before anything else.
            Varo_Call::showInfo(QStringLiteral("第%1行的已扫描数量不等于待扫描数量").arg(row + 1));
            return;
        }
    }
    bool passed = false;
    {
        Varo_StationFrame::Work work(m_frame);
        passed = Varo_ScanPass::passOrHold(ui->lbl_freight_number->text(), orders);
        if (passed && ui->btn_auto->isChecked())
            printOrders();
    }
    activateWindow();
    if (passed)
        done(1);
}

void Varo_Dlg_Scan_Detail::printOrders()
{
    QList<QJsonValue> printedIds;
    QStringList failures;
    for (const OutboundHead &order : qAsConst(orders)) {
        QString error;
        if (Varo_Template::printOutboundOrderHtml(order, getOutboundOrderPrinter(), &error))
            printedIds.append(order.id());
        else
            failures.append(order.number() + QStringLiteral(" 出库单: ") + error);
        error.clear();
        if (!Varo_Template::printBarcodeLabel(order.number(), getOutboundOrderLabelPrinter(), &error))
            failures.append(order.number() + QStringLiteral(" 标签: ") + error);
    }
    const QString failed = failures.join(QLatin1Char('\n'));
    // Only what really printed is reported as printed.
    if (printedIds.isEmpty()) {
        Varo_Call::showInfo(QStringLiteral("出库单打印失败, 打印状态未更新!\n") + failed);
        return;
    }
    PrintOutboundHeadBatchRequest request;
    request.setIds(printedIds);
    Varo_Call::Options quiet;
    quiet.tellFailure = false;
    quiet.number = ui->lbl_freight_number->text().trimmed();
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("打印信息更新中..."), QString(), quiet);
    if (!call.ok()) {
        Varo_Call::showInfo(Varo_Call::failureMessage(QStringLiteral("出库单打印出错,请重试"), call));
        return;
    }
    if (failures.isEmpty())
        Varo_Call::showInfo(QStringLiteral("出库单已打印完成"));
    else
        Varo_Call::showInfo(QStringLiteral("出库单已打印完成, 以下打印失败:\n") + failed);
}
