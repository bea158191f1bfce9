#include "app/Varo_Dlg_Main.h"

#include "ui_Varo_Dlg_Main.h"

#include "app/Varo_MainResources.h"
#include "lists/Varo_Dlg_Invoice.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "lists/Varo_Dlg_Print_Outbound.h"
#include "lists/Varo_Dlg_Print_Picking.h"
#include "lists/Varo_Dlg_Print_Putaway.h"
#include "picking/Varo_Dlg_LedSetting.h"
#include "picking/Varo_Dlg_Pick_Confirm.h"
#include "picking/Varo_Dlg_Pick_Confirm_Second.h"
#include "picking/Varo_LedConfig.h"
#include "printing/Varo_Dlg_Setting.h"
#include "printing/Varo_PrintConfig.h"
#include "putaway/Varo_Dlg_Putaway.h"
#include "search/Varo_Dlg_Search.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "service/requests/AuthorByUserIdFindRequest.h"
#include "service/requests/NotApproveCountPickingRequest.h"
#include "service/requests/NotPackCountOutboundRequest.h"
#include "service/requests/NotPickDoneCountOutboundRequest.h"
#include "service/requests/NotPrintCountOutboundRequest.h"
#include "service/requests/NotPrintCountPickingRequest.h"
#include "service/requests/NotPrintPutAwayCountOutboundRequest.h"
#include "service/requests/NotPutAwayCountOutboundRequest.h"
#include "service/requests/NotScanCountOutboundRequest.h"
#include "service/requests/NotShipCountOutboundRequest.h"
#include "service/requests/NotWeightCountOutboundRequest.h"
#include "service/requests/OrderNotPrintCountFreightRequest.h"
#include "service/requests/OutboundNotPrintCountInvoicingRequest.h"
#include "stations/Varo_Dlg_Pack.h"
#include "stations/Varo_Dlg_Scan.h"
#include "stations/Varo_Dlg_Send.h"
#include "stations/Varo_Dlg_Weigh.h"
#include "widgets/MoveHeader.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The stations in the order their counts are sent and matched.
enum Station {
    Pack,
    PrintFreight,
    PrintPick,
    ConfirmPick,
    ConfirmPickSecond,
    Scan,
    PrintOutbound,
    Weight,
    Ship,
    Putaway,
    PrintInvoice,
    PrintPutaway,
    StationCount
};

struct StationRow
{
    const char *button;     // object name of the station button
    const char *permission; // the user's permission code that enables it
    QString (*countMethod)();
    QJsonObject (*countParams)();
};

template <class Request> QJsonObject paramsOf()
{
    return Request().params();
}

template <class Request> constexpr StationRow row(const char *button, const char *permission)
{
    return {button, permission, &Request::methodName, &paramsOf<Request>};
}

const StationRow kStations[StationCount] = {
    row<NotPackCountOutboundRequest>("btn_pack", "warehouse.pack.manage"),
    row<OrderNotPrintCountFreightRequest>("btn_printFreightOrder", "warehouse.customer.print.freight.manage"),
    row<NotPrintCountPickingRequest>("btn_printPickOrder", "warehouse.customer.print.picking.manage"),
    row<NotApproveCountPickingRequest>("btn_confirmPick", "warehouse.picking.manage"),
    row<NotPickDoneCountOutboundRequest>("btn_confirmPickSecond", "warehouse.secondConfirm.manage"),
    row<NotScanCountOutboundRequest>("btn_scan", "warehouse.scan.manage"),
    row<NotPrintCountOutboundRequest>("btn_printOutboundOrder", "warehouse.customer.print.outbound.manage"),
    row<NotWeightCountOutboundRequest>("btn_weight", "warehouse.weight.manage"),
    row<NotShipCountOutboundRequest>("btn_outbound", "warehouse.shipping.manage"),
    row<NotPutAwayCountOutboundRequest>("btn_putaway", "warehouse.putawayHead.manage"),
    row<OutboundNotPrintCountInvoicingRequest>("btn_printInvoice", "warehouse.customer.print.invoice.manage"),
    row<NotPrintPutAwayCountOutboundRequest>("btn_printPutawayOrder", "warehouse.customer.print.grounding.manage"),
};

// Ticks of the window's timer since the program started (there is one main
// window per run); a refresh is due whenever it is a multiple of 60, the
// first on the very first tick.
quint32 tickCounter = 0;

QString badgeName(const char *button)
{
    return QString::fromLatin1(button) + QStringLiteral("_count");
}

} // namespace

Varo_Dlg_Main::Varo_Dlg_Main(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Main_Class)
{
    initMainResources();
    ui->setupUi(this);

    Varo_WindowMode::showWindowByEdition(this, isFullScreenEdition());
    // No number field here. In the full-screen edition a station runs its
    // first calls before it is shown, under a cover over this window: what
    // is scanned meanwhile is the station's, and goes to it once it shows.
    new Varo_ScanHome(this);

    m_header = new Varo_Wg_Header(this);
    m_header->setMainButtonVisible(false);
    ui->vl_main->insertWidget(0, m_header);

    ui->lbl_version->setText(QStringLiteral("Varo@v") + Varo_Helpers::fileVersionText());

    for (const StationRow &station : kStations)
        stationButton(station.button)->setEnabled(false);

    startTimer(1000, Qt::PreciseTimer);
    // Once the window shows (in full screen the login shows it next), and the
    // login has closed: what was typed under its cover is this window's
    // before any key typed during this window's first call.
    QTimer::singleShot(0, this, [this] {
        queryPermissions();
        tellDamagedSettings();
    });
}

Varo_Dlg_Main::~Varo_Dlg_Main()
{
    delete ui;
}

QPushButton *Varo_Dlg_Main::stationButton(const char *name) const
{
    return ui->wg_grid->findChild<QPushButton *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void Varo_Dlg_Main::queryPermissions()
{
    AuthorByUserIdFindRequest request;
    request.setProductCode(edition == Edition::Castova ? QStringLiteral("com.pelbrook.logistics")
                                                       : QStringLiteral("com.pelbrook.ordering"));
    request.setUserId(passport.toJson().value(QStringLiteral("userId")).toString());

    // A failure leaves every station disabled: it is told, or the operator
    // would take the grey buttons for missing rights. So is a reply without
    // a list of rights; an empty list is an account without any.
    Varo_Call::Options options;
    options.result = Varo_Call::Options::List;
    const Varo_CallResult call =
        Varo_Call::run(request, QStringLiteral("正在查询用户权限..."), QStringLiteral("查询用户权限失败"), options);
    if (!call.ok())
        return;

    const QJsonArray codes = call.result;
    for (const QJsonValue &code : codes) {
        const QString text = code.toString();
        for (const StationRow &station : kStations) {
            if (text == QLatin1String(station.permission))
                stationButton(station.button)->setEnabled(true);
        }
    }
}

void Varo_Dlg_Main::tellDamagedSettings()
{
    // Their values read as not set: no printers, no batch mode, no LED
    // bindings, columns in their first order. Said at the start, not first
    // learnt from a failed print.
    QStringList files;
    if (printConfigReadDamaged())
        files << QStringLiteral("print.config");
    if (ledConfigReadDamaged())
        files << QStringLiteral("led.config");
    if (MoveHeader::unreadable(Varo_Dlg_Print_Freight::columnLayoutFile()))
        files << Varo_Dlg_Print_Freight::columnLayoutFile();
    if (files.isEmpty())
        return;
    Varo_Call::showInfo(QStringLiteral("设置文件已损坏: ") + files.join(QStringLiteral(", "))
                            + QStringLiteral("\n其中的设置视为未设置, 请重新设置"),
                        this);
}

void Varo_Dlg_Main::timerEvent(QTimerEvent *)
{
    if (tickCounter % 60 == 0) {
        tickCounter = 0;
        ui->btn_refresh->click();
    }
    ++tickCounter;
}

void Varo_Dlg_Main::reject()
{
    m_header->clickCloseButton();
}

void Varo_Dlg_Main::postCount(int station)
{
    const StationRow &row = kStations[station];
    // Owned by the window: a count still running when the window goes is
    // released with it, and its reply never reaches a window that is gone.
    auto *http = new Varo_Http(row.countMethod(), row.countParams());
    http->setParent(this);
    http->connectRequestDone(this, SLOT(slot_http_response(int, QString)));
    http->post(false);
}

void Varo_Dlg_Main::on_btn_refresh_clicked()
{
    for (int station = 0; station < StationCount; ++station)
        postCount(station);
}

void Varo_Dlg_Main::slot_http_response(int, QString response)
{
    auto *http = qobject_cast<Varo_Http *>(sender());
    if (!http)
        return;
    const QJsonObject reply = Varo_Helpers::jsonObjectFromText(response);
    if (reply.contains(QStringLiteral("count")))
        showCount(http->method(), reply.value(QStringLiteral("count")).toString());
    http->deleteLater();
}

void Varo_Dlg_Main::showCount(const QString &method, const QString &count)
{
    for (const StationRow &row : kStations) {
        if (row.countMethod() != method)
            continue;
        QPushButton *button = stationButton(row.button);
        if (!button->isEnabled())
            return;
        const QString name = badgeName(row.button);
        auto *badge = button->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        if (!badge) {
            badge = new QLabel(button);
            badge->setTextFormat(Qt::PlainText);
            badge->setGeometry(117, 30, 28, 28);
            badge->setObjectName(name);
            badge->setPixmap(QPixmap(QStringLiteral(":/Main/Resources/main/number.png")));
            badge->show();
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(QStringLiteral("QLabel#%1{font: 12pt \"微软雅黑\"; color: rgb(255, 255, 255); "
                                                "background-image: url(:/Main/Resources/main/number.png);}")
                                     .arg(name));
        }
        badge->setText(count);
        badge->setVisible(count != QLatin1String("0"));
        return;
    }
}

QString Varo_Dlg_Main::countText(int station) const
{
    const QPushButton *button = stationButton(kStations[station].button);
    const auto *badge = button->findChild<QLabel *>(badgeName(kStations[station].button), Qt::FindDirectChildrenOnly);
    return badge ? badge->text().trimmed() : QStringLiteral("0");
}

template <class Dialog, class... Args>
void Varo_Dlg_Main::runStation(std::initializer_list<int> countsAfter, const Args &...args)
{
    Dialog dialog(args...);
    dialog.exec();
    for (int station : countsAfter)
        postCount(station);
    activateWindow();
}

void Varo_Dlg_Main::on_btn_printFreightOrder_clicked()
{
    runStation<Varo_Dlg_Print_Freight>({PrintFreight});
}

void Varo_Dlg_Main::on_btn_scan_clicked()
{
    runStation<Varo_Dlg_Scan>({Scan, Pack, Weight, Ship}, countText(Scan));
}

void Varo_Dlg_Main::on_btn_weight_clicked()
{
    runStation<Varo_Dlg_Weigh>({Weight, Ship}, countText(Weight));
}

void Varo_Dlg_Main::on_btn_pack_clicked()
{
    runStation<Varo_Dlg_Pack>({Pack, Weight, Ship}, countText(Pack));
}

void Varo_Dlg_Main::on_btn_printOutboundOrder_clicked()
{
    runStation<Varo_Dlg_Print_Outbound>({PrintOutbound});
}

void Varo_Dlg_Main::on_btn_outbound_clicked()
{
    runStation<Varo_Dlg_Send>({Ship}, countText(Ship));
}

void Varo_Dlg_Main::on_btn_putaway_clicked()
{
    runStation<Varo_Dlg_Putaway>({Putaway}, countText(Putaway));
}

void Varo_Dlg_Main::on_btn_search_clicked()
{
    runStation<Varo_Dlg_Search>({});
}

void Varo_Dlg_Main::on_btn_printInvoice_clicked()
{
    runStation<Varo_Dlg_Invoice>({PrintInvoice});
}

void Varo_Dlg_Main::on_btn_setting_clicked()
{
    runStation<Varo_Dlg_Setting>({});
}

void Varo_Dlg_Main::on_btn_ledSetting_clicked()
{
    runStation<Varo_Dlg_LedSetting>({});
}

void Varo_Dlg_Main::on_btn_printPickOrder_clicked()
{
    runStation<Varo_Dlg_Print_Picking>({PrintPick});
}

void Varo_Dlg_Main::on_btn_confirmPick_clicked()
{
    runStation<Varo_Dlg_Pick_Confirm>({ConfirmPick}, countText(ConfirmPick));
}

void Varo_Dlg_Main::on_btn_confirmPickSecond_clicked()
{
    // Sorting confirms pick lists; its own count waits for the next refresh.
    runStation<Varo_Dlg_Pick_Confirm_Second>({ConfirmPick}, countText(ConfirmPickSecond));
}

void Varo_Dlg_Main::on_btn_printPutawayOrder_clicked()
{
    runStation<Varo_Dlg_Print_Putaway>({PrintPutaway});
}
