/*
 * A dialog that moves freight orders to a carrier picked from carrierList and, when showNumber is
 * set, also edits the waybill number. Input is checked before the user is asked to confirm. Then
 * one FreightOrderUpdateRequest goes out per order that needs a change, in list order, and the
 * loop stops at the first failure. m_changed remembers what earlier clicks already updated, so a
 * retry compares against and resends from the updated state. Closing with 1 signals success, and
 * updatedIds lists the accepted orders.
 */
#include "lists/Varo_Dlg_ChangeCarrier.h"

#include "lists/Varo_FreightActions.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderUpdateRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"

#include "ui_Varo_Dlg_ChangeCarrier.h"

Varo_Dlg_ChangeCarrier::Varo_Dlg_ChangeCarrier(const QList<FreightOrder> &records, bool showNumber, QWidget *parent)
    : QDialog(parent)
    , records(records)
    , showNumber(showNumber)
    , ui(new Ui::Varo_Dlg_ChangeCarrier)
{
    ui->setupUi(this);
    // No number field to scan into: what is scanned while it asks or
    // updates goes to the list behind it.
    new Varo_ScanHome(this);
    setWindowFlags(windowFlags() | Qt::Popup);
    // Each combo item keeps the carrier's whole JSON at Qt::UserRole, which is where chosenCarrier
    // reads the id and name back from.
    for (const Carrier &carrier : carrierList) {
        ui->comboBox_carrier->addItem(carrier.name());
        ui->comboBox_carrier->setItemData(ui->comboBox_carrier->count() - 1, carrier.toJson(), Qt::UserRole);
    }
    // value(0) yields a default order instead of reading out of range when records is empty; a
    // carrier is preselected only if the first order's carrier name appears in the combo.
    const FreightOrder first = records.value(0);
    const int match = ui->comboBox_carrier->findText(first.carrierName());
    if (match >= 0)
        ui->comboBox_carrier->setCurrentIndex(match);
    ui->ledt_order_number->setText(first.number());
    // The label is hidden together with the field, so the form shows no caption without an input.
    if (!showNumber) {
        ui->lbl_carrier->hide();
        ui->ledt_order_number->hide();
    }
}

Varo_Dlg_ChangeCarrier::~Varo_Dlg_ChangeCarrier()
{
    delete ui;
}

QJsonObject Varo_Dlg_ChangeCarrier::chosenCarrier() const
{
    return ui->comboBox_carrier->currentData(Qt::UserRole).toJsonObject();
}

QString Varo_Dlg_ChangeCarrier::number() const
{
    return ui->ledt_order_number->text().trimmed();
}

void Varo_Dlg_ChangeCarrier::on_btn_change_clicked()
{
    const QJsonObject carrier = chosenCarrier();
    const QString carrierId = carrier.value(QStringLiteral("id")).toString();
    const QString carrierName = carrier.value(QStringLiteral("name")).toString();
    const QString number = this->number();
    // Checked before the question: an order never loses its carrier or an
    // existing waybill number here.
    QString refusal;
    if (carrierId.isEmpty())
        refusal = QStringLiteral("请先选择物流公司!");
    for (const FreightOrder &order : records) {
        // The number refusal applies only when the field is shown and left empty while some order
        // already has a number. Example: an order numbered SF1 and a cleared field give this
        // refusal rather than an update that wipes SF1.
        if (refusal.isEmpty() && showNumber && number.isEmpty() && !order.number().isEmpty())
            refusal = QStringLiteral("物流单号不能为空, 请重新输入!");
    }
    if (!refusal.isEmpty()) {
        Varo_Call::showInfo(refusal);
        // Refocuses the dialog after the message box, since as a popup it can otherwise lose the
        // focus.
        activateWindow();
        return;
    }
    if (!Varo_Call::ask(QStringLiteral("是否确认修改？"))) {
        activateWindow();
        return;
    }
    bool success = true;
    for (const FreightOrder &given : records) {
        // An order changed by an earlier try is compared as it now stands,
        // and sent again only with the row version that update gave it.
        const bool changedBefore = m_changed.contains(given.id());
        const FreightOrder order = changedBefore ? m_changed.value(given.id()) : given;
        const bool numberChanged = showNumber && order.number() != number;
        // An order whose carrier and number would not change is skipped. If every order is
        // skipped, success stays true and the dialog still reports success and closes.
        if (order.carrierId() == carrierId && !numberChanged)
            continue;
        QString rowVersion = order.rowVersion();
        // An order updated by an earlier click gets its current row version fetched again, because
        // the one it was loaded with belongs to its state before that update.
        if (changedBefore)
            rowVersion = Varo_FreightActions::findByIds({order.id()}).value(order.id()).rowVersion();
        FreightOrderUpdateRequest request;
        request.setId(order.id());
        request.setRowVersion(rowVersion);
        request.setCarrierId(carrierId);
        request.setCarrierName(carrierName);
        if (numberChanged)
            request.setNumber(number);
        Varo_Call::Options quiet;
        // The call's own failure message is turned off so that reasonText can show a single
        // message with the reason.
        quiet.tellFailure = false;
        quiet.number = order.number();
        const Varo_CallResult result = Varo_Call::run(request, QStringLiteral("正在更新物流数据..."), QString(), quiet);
        if (!result.ok()) {
            success = false;
            Varo_Call::showInfo(Varo_FreightActions::reasonText(QStringLiteral("物流数据更新失败!"),
                                                                QStringLiteral("更新物流数据"), result));
            // Stops at the first failure; orders updated before it stay in m_updated and m_changed
            // for the next try.
            break;
        }
        // The check keeps an order that is updated again on a retry from being listed twice.
        if (!m_updated.contains(order.id()))
            m_updated.append(order.id());
        FreightOrder changed = order;
        changed.set(QStringLiteral("carrierId"), carrierId);
        changed.set(QStringLiteral("carrierName"), carrierName);
        if (numberChanged)
            changed.set(QStringLiteral("number"), number);
        m_changed.insert(order.id(), changed);
    }
    if (success) {
        Varo_Call::showInfo(QStringLiteral("物流数据更新成功!"));
        done(1);
    }
    activateWindow();
}

void Varo_Dlg_ChangeCarrier::on_btn_cancel_clicked()
{
    // Closes with 0, so the caller can tell cancelling apart from success, which closes with 1.
    done(0);
}
