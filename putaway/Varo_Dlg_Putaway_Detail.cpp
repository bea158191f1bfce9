#include "putaway/Varo_Dlg_Putaway_Detail.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <climits>

#include "putaway/PutawayDistribution.h"
#include "putaway/PutawayDraft.h"
#include "putaway/PutawayTexts.h"
#include "putaway/Varo_PutawayResources.h"
#include "service/Varo_Session.h"
#include "service/requests/LocatorByTypeFindRequest.h"
#include "service/requests/PutawayDistLinesUpdateRequest.h"
#include "service/requests/UpdatePutAwayDistBatchRequest.h"
#include "widgets/LabelClicked.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_Dlg_Http.h"
#include "widgets/Varo_Dlg_Message.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"
#include "ui_Varo_Dlg_Putaway_Detail.h"
#include "ui_Wg_Putaway_List.h"

Q_DECLARE_METATYPE(Ui::Wg_Putaway_List_Class *)

namespace {

constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kQuantityColumn = 5;
constexpr int kFormColumn = 6;
constexpr int kRowHeight = 41;  // one assignment row of a line
constexpr int kLineHeight = 80; // a line's form without assignments
const char kFormName[] = "Wg_Putaway_List_Class";

// Keeps a line's form record as long as the container it was set up on.
class LineFormHolder : public QObject
{
public:
    explicit LineFormHolder(QWidget *container)
        : QObject(container)
    {}
    Ui::Wg_Putaway_List_Class form;
};

QString lineCountText(const QTreeWidgetItem *row)
{
    const auto *label =
        qobject_cast<QLabel *>(row->treeWidget()->itemWidget(const_cast<QTreeWidgetItem *>(row), kQuantityColumn));
    return label ? label->text() : QString();
}

} // namespace

Varo_Dlg_Putaway_Detail::Varo_Dlg_Putaway_Detail(PutawayOrder order, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Putaway_Detail_Class)
    , putawayOrder(std::move(order))
{
    initPutawayResources();
    ui->setupUi(this);
    // What is scanned while its calls and messages are up comes back to the
    // scan field that had the keyboard (the barcode entry or a locator box),
    // offered as the stations offer theirs; a count typed meanwhile goes to
    // the barcode entry the same way, seen and never taken for a count. Until
    // every line has its row nothing is handed out. An item scanned right
    // behind the order (while the station looked it up, or as this dialog
    // opened) acts in the barcode entry as if typed there once the rows
    // stand. What it still keeps when it closes (a submission's wait: the
    // next order) is the station's.
    m_home = new Varo_ScanHome(this);
    m_home->addField(ui->ledt_scan, Varo_ScanHome::Offer::Message,
                     [this](const QString &) { on_ledt_scan_returnPressed(); });
    m_home->setWorking([this] { return !m_rowsBuilt; });
    ui->treeWidget->installEventFilter(this);
    // The columns follow the captions: the captions may be laid out after
    // the tree when the window changes size.
    for (QLabel *caption : {ui->lbl_item_name, ui->lbl_item_code, ui->lbl_iem_spec, ui->lbl_item_batch_number,
                            ui->lbl_item_quantity, ui->lbl_actual_locate, ui->lbl_actual_quantity})
        caption->installEventFilter(this);

    m_header = Varo_WindowMode::openStationWindow(this, ui->vl_main, SLOT(slot_btn_main_clicked()));

    queryLocators();

    ui->lbl_putaway_number->setText(putawayOrder.putawayHead().number());
    ui->treeWidget->clear();
    // The rows are built once the dialog runs; when the locators failed, exec
    // ends the dialog first and its destruction drops the timer.
    QTimer::singleShot(500, this, &Varo_Dlg_Putaway_Detail::slot_timer);
}

Varo_Dlg_Putaway_Detail::~Varo_Dlg_Putaway_Detail()
{
    delete ui;
}

int Varo_Dlg_Putaway_Detail::exec()
{
    if (!locatorsLoaded) {
        done(0);
        return 0;
    }
    return QDialog::exec();
}

Ui::Wg_Putaway_List_Class *Varo_Dlg_Putaway_Detail::lineForm(QWidget *container)
{
    if (!container || container->objectName() != QLatin1String(kFormName))
        return nullptr;
    return container->property("UI").value<Ui::Wg_Putaway_List_Class *>();
}

void Varo_Dlg_Putaway_Detail::queryLocators()
{
    LocatorByTypeFindRequest request;
    request.setStoreroomId(putawayOrder.putawayHead().storeroomId());
    request.setTypeEnumList({QStringLiteral("STORAGE"), QStringLiteral("DOCK_DOOR"), QStringLiteral("STAGE_LANE")});
    request.setPageSize(0);

    const QString failure = QStringLiteral("库位查询失败, 请检查后重试!");
    const Varo_CallResult call = Varo_Call::run(request, QStringLiteral("库位查询中..."), failure);
    if (call.ok() && !call.result.isEmpty()) {
        const QVector<Locator> locators = jsonArrayToRecords<Locator>(call.result);
        locatorList = QList<Locator>(locators.begin(), locators.end());
        locatorsLoaded = true;
    } else if (call.ok()) {
        // Answered, but with no locator to put anything on.
        Varo_Call::showInfo(failure + QLatin1Char('\n')
                            + (call.error.isEmpty() ? QStringLiteral("库房没有可用的库位") : call.error));
    }
}

void Varo_Dlg_Putaway_Detail::slot_timer()
{
    // A cover without a call: it shows the progress and keeps the operator's
    // keys away from the half-built tree.
    Varo_Dlg_Http cover(QStringLiteral("请求处理中……"), nullptr);
    cover.show();
    cover.activateWindow();
    auto *progress = cover.findChild<QLabel *>(QStringLiteral("lbl_msg"));

    QPointer<Varo_Dlg_Putaway_Detail> alive(this);
    const QList<PutawayLine> lines = putawayOrder.putawayLineList();
    const int count = lines.size();
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress->setText(QStringLiteral("数据处理中:") + QString::number((i + 1) * 100.0 / count, 'f', 0)
                              + QStringLiteral("%"));
        cover.activateWindow();
        QCoreApplication::processEvents();
        if (!alive)
            return;
        buildRow(lines.at(i));
    }

    QRect geometry = ui->treeWidget->geometry();
    geometry.setHeight(geometry.height() - 1);
    ui->treeWidget->setGeometry(geometry);
    m_rowsBuilt = true;

    loadData();
    if (!alive)
        return;
    cover.close();
    activateWindow();
    // The scanner goes on into the barcode entry: the covers of the opening
    // left the keyboard with no field, where a scan would be dropped.
    ui->ledt_scan->setFocus();
    // Its opening is over: what was kept for it acts now.
    m_home->openingDone();
}

void Varo_Dlg_Putaway_Detail::buildRow(const PutawayLine &line)
{
    auto *row = new QTreeWidgetItem(0);
    ui->treeWidget->addTopLevelItem(row);
    row->setData(0, kLineRole, line.toJson());

    const QString style = QStringLiteral("QLabel { font: 12pt \"微软雅黑\"; color: rgb(0, 0, 0);\n}");
    const QStringList cells = {
        line.itemNumber() + QLatin1Char('\n') + line.itemName(),
        line.itemBarcode(),
        line.itemSpecCode() + QLatin1Char('\n') + line.itemSpecName(),
        line.lotNumber(),
        QString::number(line.quantity(), 'f', 0),
    };
    for (int column = 1; column <= cells.size(); ++column) {
        LabelClicked *label = Varo_WidgetHelpers::makeCellLabelCut(
            row, cells.at(column - 1), Qt::AlignLeft | Qt::AlignVCenter, style, this, nullptr, 0, QString());
        ui->treeWidget->setItemWidget(row, column, label);
    }

    auto *container = new QWidget(ui->treeWidget);
    auto *holder = new LineFormHolder(container);
    Ui::Wg_Putaway_List_Class *form = &holder->form;
    container->setProperty("UI", QVariant::fromValue(form));
    form->setupUi(container);

    form->combx_locate->installEventFilter(this);
    Varo_KeyGuard::markScanField(form->combx_locate);
    // Its Return: a locator kept behind an item that led the keyboard here is
    // taken as if scanned here then.
    m_home->addField(form->combx_locate->lineEdit(), Varo_ScanHome::Offer::Message,
                     [this, box = form->combx_locate](const QString &) { locatorEntered(box); });
    // Digits with their sign: a negative count shows as typed and is refused,
    // never turned positive by a dropped "-".
    form->ledt_count->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), form->ledt_count));
    form->treeWidget_Acutal->clear();
    form->treeWidget_Acutal->setFixedHeight(0);
    connect(form->ledt_count, &QLineEdit::returnPressed, this, &Varo_Dlg_Putaway_Detail::slot_ledtCount_returnPressed);

    // Locator names are compared exactly; a completer would turn a typed or
    // scanned prefix (or other letter case) into some locator's name.
    form->combx_locate->setCompleter(nullptr);
    for (const Locator &locator : qAsConst(locatorList))
        form->combx_locate->addItem(locator.name(), locator.id());
    form->combx_locate->setCurrentIndex(-1);
    form->combx_locate->setEditText(line.toLocatorName());

    container->setFixedHeight(kLineHeight);
    // Row buttons never take the keyboard: a scanner's Enter stays with the
    // scan fields.
    form->btn_add->setFocusPolicy(Qt::NoFocus);
    connect(form->btn_add, &QPushButton::clicked, this, &Varo_Dlg_Putaway_Detail::slot_btn_add_clicked);

    row->setSizeHint(kFormColumn, container->size());
    ui->treeWidget->setItemWidget(row, kFormColumn, container);
}

bool Varo_Dlg_Putaway_Detail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->treeWidget || qobject_cast<QLabel *>(watched)) {
        if (event->type() == QEvent::Resize)
            sizeColumns();
        return QDialog::eventFilter(watched, event);
    }
    auto *box = qobject_cast<QComboBox *>(watched);
    if (box && box->objectName() == QLatin1String("combx_locate")) {
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                locatorEntered(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Varo_Dlg_Putaway_Detail::sizeColumns()
{
    const int locatorWidth = ui->lbl_actual_locate->width();
    const int countWidth = ui->lbl_actual_quantity->width();
    QHeaderView *header = ui->treeWidget->header();
    header->resizeSection(0, 60);
    const QList<QLabel *> captions = {ui->lbl_item_name, ui->lbl_item_code, ui->lbl_iem_spec, ui->lbl_item_batch_number,
                                      ui->lbl_item_quantity};
    for (int i = 0; i < captions.size(); ++i)
        header->resizeSection(i + 1, captions.at(i)->width());
    header->resizeSection(kFormColumn, locatorWidth + countWidth);

    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QWidget *container = ui->treeWidget->itemWidget(ui->treeWidget->topLevelItem(i), kFormColumn);
        if (!container)
            continue;
        if (auto *box = container->findChild<QComboBox *>(QStringLiteral("combx_locate")))
            box->setFixedWidth(locatorWidth - 30);
        if (auto *count = container->findChild<QLineEdit *>(QStringLiteral("ledt_count")))
            count->setFixedWidth(countWidth - 80);
        if (auto *assigned = container->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Acutal"))) {
            assigned->header()->resizeSection(0, locatorWidth - 20);
            assigned->header()->resizeSection(1, countWidth - 80);
            assigned->header()->resizeSection(2, 80);
        }
    }
}

void Varo_Dlg_Putaway_Detail::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowMaximized) {
        // Nudges the tree by one pixel so that it lays its row widgets out
        // for the new size; alternating keeps the height where it was.
        static int step = -1;
        QRect geometry = ui->treeWidget->geometry();
        geometry.setHeight(geometry.height() + step);
        ui->treeWidget->setGeometry(geometry);
        step = -step;
    }
    QDialog::changeEvent(event);
}

void Varo_Dlg_Putaway_Detail::keyPressEvent(QKeyEvent *event)
{
    // Enter and the other keys end nothing here; QDialog's own handling would
    // close on Escape with 0 and press a default button on Enter.
    switch (event->key()) {
    case Qt::Key_Escape:
        done(-1);
        break;
    case Qt::Key_F5:
        ui->btn_confirm->click();
        break;
    case Qt::Key_F1:
        ui->ledt_scan->clear();
        ui->ledt_scan->setFocus();
        break;
    default:
        break;
    }
}

void Varo_Dlg_Putaway_Detail::slot_btn_main_clicked()
{
    done(-1);
}

void Varo_Dlg_Putaway_Detail::showScanError(const QString &text)
{
    QPointer<Varo_Dlg_Putaway_Detail> alive(this);
    Varo_Dlg_Message message(Varo_Dlg_Message::TYPE_INFO, text, nullptr);
    message.setSuccess(false);
    message.setPlaySound(true);
    message.exec();
    // The next scan must reach this dialog again, whatever window the
    // system activates after the message.
    if (alive)
        activateWindow();
}

void Varo_Dlg_Putaway_Detail::on_ledt_scan_returnPressed()
{
    const QString barcode = ui->ledt_scan->text().trimmed();
    if (barcode.isEmpty())
        return;
    // The scanned text stays: the operator sees what was read.
    if (!scanItemBarcode(barcode))
        showScanError(PutawayText::wrongScan());
}

QTreeWidgetItem *Varo_Dlg_Putaway_Detail::scanItemBarcode(const QString &barcode)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ui->treeWidget->topLevelItem(i);
        if (PutawayLine(row->data(0, kLineRole).toJsonObject()).itemBarcode() != barcode)
            continue;
        Ui::Wg_Putaway_List_Class *form = lineForm(ui->treeWidget->itemWidget(row, kFormColumn));
        if (!form)
            continue;

        const PutawayLineEntry entry = entryOf(row);
        const QString &countText = entry.pending.count;
        const QString &locator = entry.pending.locator;

        if (!locator.isEmpty() && PutawayDistribution::countOf(countText) >= 1) {
            if (entry.quantity > PutawayDistribution::assignedTotal(entry)) {
                form->btn_add->click();
            } else {
                showScanError(QStringLiteral("您扫描的物料已全部上架，无需再次上架，请确认！"));
                return row;
            }
        } else if (!locator.isEmpty() && countText.isEmpty()) {
            // A locator scanned next replaces the planned one.
            form->combx_locate->lineEdit()->selectAll();
        }
        form->combx_locate->setFocus();
        ui->treeWidget->scrollToItem(row);
        return row;
    }
    return nullptr;
}

bool Varo_Dlg_Putaway_Detail::locatorEntered(QComboBox *box)
{
    const QString text = box->currentText();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            if (QWidget *container = box->parentWidget()) {
                if (auto *count = container->findChild<QLineEdit *>(QStringLiteral("ledt_count")))
                    count->setFocus();
            }
            return true;
        }
    }
    // Not a locator: an item barcode scanned while a locator box had the focus.
    box->setEditText(QString());
    if (!scanItemBarcode(trimmed)) {
        showScanError(PutawayText::wrongScan());
        box->lineEdit()->selectAll();
    }
    return false;
}

void Varo_Dlg_Putaway_Detail::slot_ledtCount_returnPressed()
{
    auto *count = qobject_cast<QLineEdit *>(sender());
    if (!count || count->text().isEmpty())
        return;
    ui->ledt_scan->clear();
    ui->ledt_scan->setFocus();
}

void Varo_Dlg_Putaway_Detail::slot_btn_add_clicked()
{
    auto *button = qobject_cast<QWidget *>(sender());
    QWidget *container = button ? button->parentWidget() : nullptr;
    if (Ui::Wg_Putaway_List_Class *form = lineForm(container))
        addDistribution(form, container);
}

void Varo_Dlg_Putaway_Detail::addDistribution(Ui::Wg_Putaway_List_Class *form, QWidget *container)
{
    const QString locator = form->combx_locate->currentText();
    const QString count = form->ledt_count->text().trimmed();
    QString refusal;
    if (locator.isEmpty())
        refusal = QStringLiteral("上架库位不能为空, 请检查后重试...");
    else if (form->ledt_count->text().isEmpty())
        refusal = QStringLiteral("上架数量不能为空, 请检查后重试...");
    else if (PutawayDistribution::countOf(count) < 1)
        refusal = PutawayText::countBelowOne();
    if (!refusal.isEmpty()) {
        QPointer<Varo_Dlg_Putaway_Detail> alive(this);
        Varo_Call::showInfo(refusal);
        if (alive)
            activateWindow();
        return;
    }

    QTreeWidget *assigned = form->treeWidget_Acutal;
    auto *entry = new QTreeWidgetItem(assigned);
    entry->setText(0, locator);
    entry->setText(1, count);
    entry->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);

    auto *remove = new QPushButton();
    remove->setFixedSize(40, 40);
    remove->setAutoDefault(false);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setStyleSheet(QStringLiteral(
        "QPushButton::pressed{background-color: #ffffffff;}QPushButton{background-position: center "
        "center;background-repeat: no-repeat;background-image: url(:/Main/Resources/Other/cut.png);border:none;}"));
    connect(remove, &QPushButton::clicked, this, &Varo_Dlg_Putaway_Detail::slot_btn_sub_clicked);
    assigned->setItemWidget(entry, 2, remove);

    assigned->header()->resizeSection(0, ui->lbl_actual_locate->width());
    assigned->header()->resizeSection(1, ui->lbl_actual_quantity->width() - 80);
    assigned->header()->resizeSection(2, 40);

    form->combx_locate->setEditText(QString());
    form->ledt_count->clear();
    QPointer<QWidget> alive(container);
    QCoreApplication::processEvents();
    if (!alive)
        return;

    const int rows = assigned->topLevelItemCount();
    const int height = rows * kRowHeight + kLineHeight;
    assigned->setFixedHeight(rows * kRowHeight + 2);
    container->setFixedHeight(height);
    moveFollowingRows(container, kRowHeight, height);
}

void Varo_Dlg_Putaway_Detail::slot_btn_sub_clicked()
{
    auto *button = qobject_cast<QWidget *>(sender());
    QTreeWidget *assigned = nullptr;
    for (QWidget *up = button ? button->parentWidget() : nullptr; up && !assigned; up = up->parentWidget())
        assigned = qobject_cast<QTreeWidget *>(up);
    QWidget *container = assigned ? assigned->parentWidget() : nullptr;
    if (!container)
        return;
    for (int i = 0; i < assigned->topLevelItemCount(); ++i) {
        if (assigned->itemWidget(assigned->topLevelItem(i), 2) == button) {
            delete assigned->takeTopLevelItem(i);
            break;
        }
    }

    const int rows = assigned->topLevelItemCount();
    const int height = rows * kRowHeight + kLineHeight + 2;
    container->setFixedHeight(height);
    assigned->setFixedHeight(rows * kRowHeight + 2);
    moveFollowingRows(container, -kRowHeight, height);
}

void Varo_Dlg_Putaway_Detail::moveFollowingRows(QWidget *container, int dy, int height)
{
    // The tree lays its rows out again later; the cells below move at once so
    // that nothing overlaps in between.
    bool after = false;
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ui->treeWidget->topLevelItem(i);
        if (after) {
            for (int column = 1; column <= kFormColumn; ++column) {
                if (QWidget *cell = ui->treeWidget->itemWidget(row, column))
                    cell->move(cell->x(), cell->y() + dy);
            }
        } else if (ui->treeWidget->itemWidget(row, kFormColumn) == container) {
            row->setSizeHint(kFormColumn, QSize(row->sizeHint(kFormColumn).width(), height));
            after = true;
        }
    }
}

QList<PutawayLineEntry> Varo_Dlg_Putaway_Detail::lines() const
{
    QList<PutawayLineEntry> entries;
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
        entries.append(entryOf(ui->treeWidget->topLevelItem(i)));
    return entries;
}

PutawayLineEntry Varo_Dlg_Putaway_Detail::entryOf(QTreeWidgetItem *row) const
{
    PutawayLineEntry entry;
    entry.line = PutawayLine(row->data(0, kLineRole).toJsonObject());
    entry.quantity = PutawayDistribution::countOf(lineCountText(row));
    if (const Ui::Wg_Putaway_List_Class *form = lineForm(ui->treeWidget->itemWidget(row, kFormColumn))) {
        for (int r = 0; r < form->treeWidget_Acutal->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *assigned = form->treeWidget_Acutal->topLevelItem(r);
            entry.rows.append({assigned->text(0), assigned->text(1)});
        }
        entry.pending = {form->combx_locate->currentText(), form->ledt_count->text()};
    }
    return entry;
}

void Varo_Dlg_Putaway_Detail::on_btn_confirm_clicked()
{
    if (!m_rowsBuilt)
        return;
    const QList<PutawayLineEntry> entered = lines();
    QString refusal = PutawayDistribution::check(entered);
    if (!refusal.isEmpty()) {
        Varo_Call::showInfo(refusal);
        activateWindow();
        return;
    }
    QJsonObject params;
    if (!PutawayDistribution::build(putawayOrder.putawayHead(), entered, locatorList, PutawayDistribution::Submission,
                                    &params, &refusal)) {
        Varo_Call::showInfo(refusal);
        return;
    }

    QPointer<Varo_Dlg_Putaway_Detail> alive(this);
    // The operator may close the busy cover; the order's row version makes
    // the service refuse a second submission of the same order.
    Varo_Call::Options options;
    options.number = ui->lbl_putaway_number->text().trimmed();
    const Varo_CallResult call = Varo_Call::run(UpdatePutAwayDistBatchRequest::methodName(), params,
                                                QStringLiteral("上架中..."), QStringLiteral("上架失败！"), options);
    if (!alive)
        return;
    if (!call.ok()) {
        activateWindow();
        return;
    }
    Varo_Call::showInfo(QStringLiteral("上架成功！"));
    if (!alive)
        return;
    activateWindow();
    emit putawayDone();
    done(1);
}

void Varo_Dlg_Putaway_Detail::on_btn_save_clicked()
{
    if (!m_rowsBuilt)
        return;
    QJsonObject draft;
    QString refusal;
    if (!PutawayDistribution::build(putawayOrder.putawayHead(), lines(), locatorList, PutawayDistribution::Draft,
                                    &draft, &refusal)) {
        Varo_Call::showInfo(refusal);
        return;
    }
    QString error;
    if (!PutawayDraft::save(ui->lbl_putaway_number->text(), draft, &error)) {
        Varo_Call::showInfo(QStringLiteral("保存失败, 请检查后重试!\n") + error);
        return;
    }
    Varo_Call::showInfo(QStringLiteral("保存成功"));
}

void Varo_Dlg_Putaway_Detail::loadData()
{
    const QString number = ui->lbl_putaway_number->text();
    bool damaged = false;
    const UpdatePutAwayDistBatchRequest draft(PutawayDraft::read(number, &damaged));
    if (damaged) {
        // What 保存 kept cannot be read back: said now, not first missed at
        // the shelf. The rows open empty.
        Varo_Call::showInfo(QStringLiteral("扫码记录已损坏: putaway/") + PutawayDraft::fileName(number));
        return;
    }
    const QList<PutawayDistLinesUpdateRequest> orders = draft.putawayDistUpdateRequestList();
    if (orders.isEmpty())
        return;
    for (const PutawayDistLinesUpdateRequest &order : orders)
        qDebug().noquote() << "Putaway draft entry:" << order.jsonText();

    QPointer<Varo_Dlg_Putaway_Detail> alive(this);
    if (!Varo_Call::ask(QStringLiteral("系统检测有扫码记录，是否读取？"))) {
        if (alive)
            activateWindow();
        return;
    }
    if (!alive)
        return;

    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ui->treeWidget->topLevelItem(i);
        const QString lineId = PutawayLine(row->data(0, kLineRole).toJsonObject()).id();
        // The line's form is checked after every nested loop below; the row
        // pointer is not used past them.
        const QPointer<QWidget> container = ui->treeWidget->itemWidget(row, kFormColumn);
        Ui::Wg_Putaway_List_Class *form = lineForm(container);
        if (!form)
            continue;
        for (const PutawayDistLinesUpdateRequest &order : orders) {
            const QJsonArray lineObjects = order.value(QStringLiteral("putawayDistLinesUpdateRequestList")).toArray();
            for (const QJsonValue &lineObject : lineObjects) {
                const PutawayDistLinesUpdateRequest line(lineObject.toObject());
                if (line.putawayLineId() != lineId)
                    continue;
                const QJsonArray assignments =
                    line.value(QStringLiteral("putawayDistLocatorsUpdateRequestList")).toArray();
                for (const QJsonValue &value : assignments) {
                    const JsonRecord assignment(value.toObject());
                    qDebug().noquote() << "Putaway draft assignment:" << assignment.toText();
                    if (!restoreAssignment(form, assignment))
                        continue;
                    QCoreApplication::processEvents();
                    if (!alive || !container)
                        return;
                }
            }
        }
    }
}

bool Varo_Dlg_Putaway_Detail::restoreAssignment(Ui::Wg_Putaway_List_Class *form, const JsonRecord &assignment)
{
    const QString locatorId = assignment.get(QStringLiteral("locatorId")).toString();
    int entry = -1;
    for (int i = 0; !locatorId.isEmpty() && i < form->combx_locate->count() && entry < 0; ++i) {
        if (form->combx_locate->itemData(i, Qt::UserRole).toString() == locatorId)
            entry = i;
    }
    // A locator the storeroom no longer has is left out.
    if (entry < 0)
        return false;
    form->combx_locate->setCurrentIndex(entry);

    const QJsonValue quantity = assignment.get(QStringLiteral("quantity"));
    if (assignment.get(QStringLiteral("isEditing")) == QJsonValue(true)) {
        if (assignment.contains(QStringLiteral("quantity")))
            form->ledt_count->setText(QString::number(quantity.toInt()));
        return false;
    }
    form->ledt_count->setText(QString::number(quantity.toInt()));
    form->btn_add->click();
    return true;
}
