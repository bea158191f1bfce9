#include "lists/Varo_Dlg_ChangeCarrier.h"

#include "lists/Varo_FreightActions.h"
#include "service/Varo_Session.h"
#include "service/requests/FreightOrderUpdateRequest.h"
#include "widgets/Varo_Call.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kYahei = QStringLiteral("color: rgb(50, 50, 50);\nfont: 12pt \"微软雅黑\";");

QPushButton *button(QDialog *dialog, const char *name, const QString &text, const char *back, const char *pressed)
{
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(name);
    b->setFixedSize(75, 30);
    b->setStyleSheet(
        QStringLiteral("QPushButton{color: rgb(255, 255, 255); font: 12pt \"微软雅黑\"; border-radius: 2px;"
                       " background-color: rgb(%1);}\nQPushButton::pressed{background-color: rgb(%2);}")
            .arg(QLatin1String(back), QLatin1String(pressed)));
    return b;
}

} // namespace

void Varo_Form_ChangeCarrier::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Varo_Dlg_ChangeCarrier"));
    dialog->resize(600, 400);
    dialog->setMinimumSize(600, 400);
    dialog->setWindowTitle(QStringLiteral("修改物流公司"));
    dialog->setStyleSheet(QStringLiteral("QDialog {\n\tbackground-color: rgb(255, 255, 255);\n}"));

    label = new QLabel(QStringLiteral("快递公司修改为："), dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(kYahei);
    comboBox_carrier = new QComboBox(dialog);
    comboBox_carrier->setObjectName(QStringLiteral("comboBox_carrier"));
    comboBox_carrier->setMinimumSize(200, 30);
    comboBox_carrier->setMaximumHeight(120);
    comboBox_carrier->setStyleSheet(kYahei);
    lbl_carrier = new QLabel(QStringLiteral("          物流单号："), dialog);
    lbl_carrier->setObjectName(QStringLiteral("lbl_carrier"));
    lbl_carrier->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_carrier->setStyleSheet(kYahei);
    ledt_order_number = new QLineEdit(dialog);
    ledt_order_number->setObjectName(QStringLiteral("ledt_order_number"));
    ledt_order_number->setMinimumHeight(35);
    ledt_order_number->setStyleSheet(
        QStringLiteral("QLineEdit{border: 1px solid rgb(213, 213, 213); border-radius: 5px;"
                       " padding-left: 10px; padding-right: 10px; font: 12pt \"微软雅黑\";}"));
    btn_change = button(dialog, "btn_change", QStringLiteral("修改"), "85, 170, 0", "64, 150, 0");
    btn_cancel = button(dialog, "btn_cancel", QStringLiteral("取消"), "255, 170, 127", "235, 150, 107");

    auto *outer = new QVBoxLayout(dialog);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    auto *carrierRow = new QHBoxLayout;
    carrierRow->addWidget(label);
    carrierRow->addWidget(comboBox_carrier);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(lbl_carrier);
    numberRow->addWidget(ledt_order_number);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(6);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(btn_change);
    buttonRow->addItem(new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttonRow->addWidget(btn_cancel);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(carrierRow);
    column->addLayout(numberRow);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(buttonRow);
    row->addLayout(column);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(row);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QMetaObject::connectSlotsByName(dialog);
}

Varo_Dlg_ChangeCarrier::Varo_Dlg_ChangeCarrier(const QList<FreightOrder> &records, bool showNumber, QWidget *parent)
    : QDialog(parent)
    , records(records)
    , showNumber(showNumber)
    , ui(new Varo_Form_ChangeCarrier)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Popup);
    for (const Carrier &carrier : carrierList) {
        ui->comboBox_carrier->addItem(carrier.name());
        ui->comboBox_carrier->setItemData(ui->comboBox_carrier->count() - 1, carrier.toJson(), Qt::UserRole);
    }
    const FreightOrder first = records.value(0);
    const int match = ui->comboBox_carrier->findText(first.carrierName());
    if (match >= 0)
        ui->comboBox_carrier->setCurrentIndex(match);
    ui->ledt_order_number->setText(first.number());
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
        if (refusal.isEmpty() && showNumber && number.isEmpty() && !order.number().isEmpty())
            refusal = QStringLiteral("物流单号不能为空, 请重新输入!");
    }
    if (!refusal.isEmpty()) {
        Varo_Call::showInfo(refusal);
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
        if (order.carrierId() == carrierId && !numberChanged)
            continue;
        QString rowVersion = order.rowVersion();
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
        quiet.tellFailure = false;
        const Varo_CallResult result = Varo_Call::run(request, QStringLiteral("正在更新物流数据..."), QString(), quiet);
        if (!result.ok()) {
            success = false;
            Varo_Call::showInfo(Varo_FreightActions::reasonText(QStringLiteral("物流数据更新失败!"),
                                                                QStringLiteral("更新物流数据"), result));
            break;
        }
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
    done(0);
}
