/*
 * Collects one new paper waybill number per freight order in a tree, where row n pairs with order
 * n, then stores the pairs one at a time through the freight actions. Numbers arrive by scan or
 * Return through enterNumber and addNewNumber, which refuse a full list, an empty number or a
 * duplicate; autoFill counts on from the last row by the skip field. Every change ends in
 * refreshRows, which renumbers the rows, writes each order beside its row and sets the scanned
 * count that confirm and fill compare with the total. m_filled counts the rows already stored,
 * which can no longer be moved or deleted.
 */
#include "lists/Varo_Dlg_Fill_FreightNumber.h"

#include "lists/Varo_FreightActions.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_ScanRoute.h"
#include "ui_Varo_Dlg_Fill_FreightNumber.h"

#include <QRegExpValidator>

namespace {

// Column 1 holds the new number and column 4 the move and delete buttons; column 0 is the row's
// position, and columns 2 and 3 show the paired order.
constexpr int kNumberColumn = 1;
constexpr int kButtonColumn = 4;
// Shared by autoFill's refusals for overflow and for digits that cannot be read.
const QString kSkipError = QStringLiteral("自动填充失败, 跳号设置错误!");

// Row button stylesheet: `back` and `pressed` are "r, g, b" triples placed into rgb(), for the
// normal and the pressed state.
QString buttonStyle(const char *back, const char *pressed)
{
    return QStringLiteral(
               "QPushButton {\n\tborder: none;\n\tfont: bold 12pt \"微软雅黑\";\n\tcolor: rgb(255, 255, 255);\n"
               "\tbackground-color: rgb(%1);\n}\nQPushButton::pressed {\n\tbackground-color: rgb(%2);\n}\n")
        .arg(QLatin1String(back), QLatin1String(pressed));
}

// A signed 64-bit decimal number; anything else reads as 0.
qint64 readNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The whole text must be the number, so "-5" reads as -5 but "SF0099" reads as 0.
    return ok ? value : 0;
}

// Where the digits of a number start, -1 when no tail is one.
int digitsStart(const QString &number)
{
    // Each start is tried from the left, so the first tail that passes is the longest: for
    // "SF0099", p=0 and p=1 are letters and p=2 gives "0099", so the result is 2. "12A" and the
    // empty string give -1, and a digit run too long for 64 bits gives its leading digits to the
    // prefix until the rest fits.
    for (int p = 0; p < number.size(); ++p) {
        const QStringRef tail = number.midRef(p);
        bool digitsOnly = true;
        for (QChar c : tail)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // fits stays false unless the digits fit an unsigned 64-bit value.
        bool fits = false;
        if (digitsOnly)
            tail.toULongLong(&fits);
        if (digitsOnly && fits)
            return p;
    }
    return -1;
}

} // namespace

Varo_Dlg_Fill_FreightNumber::Varo_Dlg_Fill_FreightNumber(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Varo_Dlg_Fill_FreightNumber)
{
    ui->setupUi(this);
    // Paper waybill numbers are scanned off the pre-printed waybills, one
    // after the other: the n-th belongs to the n-th order. One scanned while
    // a refusal or a question is up is added as soon as it is answered, in
    // the order scanned; left in the field, the next scan would replace it
    // and every number after it would pair with the wrong order.
    auto *home = new Varo_ScanHome(this);
    home->addField(ui->lineEdit_number, Varo_ScanHome::Offer::InField);
    // The filter accepts every batched number, and each one takes the same enterNumber path as a
    // Return.
    home->setBatch(
        ui->lineEdit_number, [] { return true; }, [this](const QString &number) { enterNumber(number); });
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    // Digits only; text the dialog sets itself (a counted skip) may differ.
    ui->lineEdit_skipNumber->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    // Widths per column: the form gives the header no per-section sizes.
    ui->treeWidget->setColumnWidth(0, 80);
    ui->treeWidget->setColumnWidth(2, 150);
    ui->treeWidget->setColumnWidth(3, 150);
    QHeaderView *header = ui->treeWidget->header();
    // The number and button columns share the width that the fixed columns leave.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(4, QHeaderView::Stretch);
}

Varo_Dlg_Fill_FreightNumber::~Varo_Dlg_Fill_FreightNumber()
{
    delete ui;
}

// Replaces the orders and restarts the stored count at 0; autoFill, confirm and fill read the
// order count back from the total label.
void Varo_Dlg_Fill_FreightNumber::setFreightOrders(const QList<FreightOrder> &orders)
{
    freightOrders = orders;
    m_filled = 0;
    ui->label_totalCount->setText(QString::number(orders.size()));
}

// Shows the message, gives focus back to this dialog and returns false, so a check can end with
// return refuse(...).
bool Varo_Dlg_Fill_FreightNumber::refuse(const QString &text)
{
    Varo_Call::showInfo(text);
    activateWindow();
    return false;
}

bool Varo_Dlg_Fill_FreightNumber::addNewNumber(const QString &number)
{
    QTreeWidget *tree = ui->treeWidget;
    // Rows never outnumber orders: with 3 orders, a fourth number is refused.
    if (tree->topLevelItemCount() >= freightOrders.size())
        return refuse(QStringLiteral("添加失败, 新的填充单号数量已经等于待填充物流单数量!"));
    if (number.isEmpty())
        return refuse(QStringLiteral("添加失败, 请先输入新的物流单号!"));
    // An exact, case-sensitive match against column 1 of every row.
    if (indexOfNumber(number) >= 0)
        return refuse(QStringLiteral("添加失败, 该单号 [") + number + QStringLiteral("] 已存在!"));
    // The skip field follows the last step scanned: last 1000 and new 1003 set it to 3, so
    // autoFill goes on by 3. Numbers with a letter read as 0, and a difference that overflows
    // leaves the field unchanged.
    if (tree->topLevelItemCount() > 0) {
        const QString last = tree->topLevelItem(tree->topLevelItemCount() - 1)->text(kNumberColumn);
        qint64 skip = 0;
        if (!__builtin_sub_overflow(readNumber(number), readNumber(last), &skip))
            ui->lineEdit_skipNumber->setText(QString::number(skip));
    }
    auto *item = new QTreeWidgetItem;
    // The item is added before it is built, because buildNumberRow numbers it from a row count
    // that must include it, and a cell widget can only be set on an item already in the tree.
    tree->addTopLevelItem(item);
    buildNumberRow(item, number);
    refreshRows();
    tree->scrollToBottom();
    return true;
}

void Varo_Dlg_Fill_FreightNumber::on_lineEdit_number_returnPressed()
{
    enterNumber(ui->lineEdit_number->text());
}

void Varo_Dlg_Fill_FreightNumber::enterNumber(const QString &number)
{
    // The trimmed text is checked and stored; after a refusal, the text is put back as received.
    if (addNewNumber(number.trimmed())) {
        ui->lineEdit_number->clear();
        return;
    }
    // Refused: it stands selected, so the next scan replaces it.
    ui->lineEdit_number->setText(number);
    ui->lineEdit_number->selectAll();
}

QString Varo_Dlg_Fill_FreightNumber::numberPrefix(const QString &number)
{
    const int p = digitsStart(number);
    // With no digit tail, as in "12A", both this and numberDigits are empty.
    return p < 0 ? QString() : number.left(p);
}

QString Varo_Dlg_Fill_FreightNumber::numberDigits(const QString &number)
{
    const int p = digitsStart(number);
    return p < 0 ? QString() : number.mid(p);
}

bool Varo_Dlg_Fill_FreightNumber::autoFill()
{
    QTreeWidget *tree = ui->treeWidget;
    // Rows still to fill, read from the labels: a total of 10 with 7 scanned gives 3; zero or less
    // adds nothing and returns true.
    const qint64 missing = ui->label_totalCount->text().toLongLong() - ui->label_scanCount->text().toLongLong();
    if (tree->topLevelItemCount() == 0)
        return refuse(QStringLiteral("自动填充失败, 请先添加添加一个物流单号!"));
    const QString last = tree->topLevelItem(tree->topLevelItemCount() - 1)->text(kNumberColumn);
    QString skipText = ui->lineEdit_skipNumber->text();
    // An empty skip counts on by 1.
    if (skipText.isEmpty())
        skipText = QStringLiteral("1");
    if (skipText == QLatin1String("0"))
        return refuse(QStringLiteral("自动填充失败, 跳号不能为0!"));
    bool skipOk = false;
    const qint64 skip = skipText.toLongLong(&skipOk);
    qint64 span = 0;
    qint64 end = 0;
    // The span to the last candidate must fit in 64 bits; end uses readNumber, so for a prefixed
    // number end is just the span.
    if (!skipOk || __builtin_mul_overflow(skip, missing, &span) || __builtin_add_overflow(readNumber(last), span, &end))
        return refuse(kSkipError);
    if (end < 0)
        return refuse(QStringLiteral("自动填充失败, 跳号设置错误, 将会导致出现小于0的物流单号!"));

    const QString prefix = numberPrefix(last);
    const QString digits = numberDigits(last);
    // With no digit tail, prefix and digits are empty, so the candidates are plain multiples of
    // the skip from 0.
    bool digitsOk = digits.isEmpty();
    const qint64 base = digits.isEmpty() ? 0 : digits.toLongLong(&digitsOk);
    // The numbers run one way, so the last one bounds them all.
    qint64 furthest = 0;
    // A digit tail above the signed 64-bit range fails to parse and is refused, and the first
    // candidate, base + skip, is checked for sign along with the last.
    if (!digitsOk || __builtin_add_overflow(base, span, &furthest) || furthest < 0
        || base + (missing > 0 ? skip : 0) < 0)
        return refuse(kSkipError);

    // Last "SF0099", skip 1 and 3 missing: base 99 gives "SF0100", "SF0101" and "SF0102". Zeros
    // pad back to the width of the digits, and a longer value needs no padding, so "SF9999" plus 1
    // becomes "SF10000".
    for (qint64 k = 1; k <= missing; ++k) {
        const QString s = QString::number(base + k * skip);
        const QString candidate = prefix + QString(qMax(0, digits.size() - s.size()), QLatin1Char('0')) + s;
        // The first refusal, a duplicate or a full list, stops the fill; rows added before it
        // stay.
        if (!addNewNumber(candidate))
            return false;
    }
    return true;
}

void Varo_Dlg_Fill_FreightNumber::buildNumberRow(QTreeWidgetItem *item, const QString &number)
{
    QTreeWidget *tree = ui->treeWidget;
    for (int c = 0; c <= kButtonColumn; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    // The row is already in the tree, so the count is its 1-based position.
    item->setText(0, QString::number(tree->topLevelItemCount()));
    item->setText(kNumberColumn, number);
    item->setForeground(kNumberColumn, QColor(255, 20, 20));

    // The buttons sit between two expanding spacers, so they stay centred in the column.
    auto *cell = new QWidget(tree);
    auto *row = new QHBoxLayout(cell);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const struct
    {
        QString text;
        const char *back;
        const char *pressed;
        void (Varo_Dlg_Fill_FreightNumber::*slot)();
    } buttons[] = {
        {QStringLiteral("上移"), "56, 173, 255", "26, 140, 220", &Varo_Dlg_Fill_FreightNumber::slot_btn_moveUp_clicked},
        {QStringLiteral("下移"), "56, 173, 255", "26, 140, 220",
         &Varo_Dlg_Fill_FreightNumber::slot_btn_moveDown_clicked},
        {QStringLiteral("删除"), "220, 69, 0", "200, 38, 38", &Varo_Dlg_Fill_FreightNumber::slot_btn_delete_clicked},
    };
    for (const auto &b : buttons) {
        // Parented to the cell, because rowOfButton finds the row by matching the button's parent
        // with column 4's item widget.
        auto *button = new QPushButton(b.text, cell);
        button->setFixedSize(100, 35);
        // The scan entry keeps the keyboard: a scanner's Enter never lands
        // on a row button the mouse pressed before.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setStyleSheet(buttonStyle(b.back, b.pressed));
        // Every row's buttons share the three slots, and sender() tells the slots which row was
        // clicked.
        connect(button, &QPushButton::clicked, this, b.slot);
        row->addWidget(button);
    }
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tree->setItemWidget(item, kButtonColumn, cell);
}

int Varo_Dlg_Fill_FreightNumber::indexOfNumber(const QString &number) const
{
    // A linear scan that returns the first match's index, or -1 when there is none.
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        if (ui->treeWidget->topLevelItem(i)->text(kNumberColumn) == number)
            return i;
    }
    return -1;
}

void Varo_Dlg_Fill_FreightNumber::refreshRows()
{
    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        item->setText(0, QString::number(i + 1));
        // Row i pairs with order i; rows past the last order show an empty order's fields.
        const FreightOrder order = i < freightOrders.size() ? freightOrders.at(i) : FreightOrder();
        item->setText(2, order.number());
        item->setText(3, order.shipToContactName());
        // A stored pair stays as it is: its number can be neither moved nor
        // deleted, and nothing moves into its place.
        const bool done = i < m_filled;
        item->setForeground(kNumberColumn, done ? QColor(47, 163, 105) : QColor(255, 20, 20));
        item->setToolTip(kNumberColumn, done ? QStringLiteral("已填充") : QString());
        if (QWidget *cell = tree->itemWidget(item, kButtonColumn)) {
            for (QPushButton *button : cell->findChildren<QPushButton *>())
                button->setEnabled(!done);
        }
    }
    // autoFill, confirm and fill compare this count with the total.
    ui->label_scanCount->setText(QString::number(tree->topLevelItemCount()));
}

int Varo_Dlg_Fill_FreightNumber::rowOfButton(QObject *button) const
{
    // The cell is the button's parent; a sender that is not a widget, or a button in no row, gives
    // -1.
    auto *widget = qobject_cast<QWidget *>(button);
    if (!widget)
        return -1;
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        if (ui->treeWidget->itemWidget(ui->treeWidget->topLevelItem(i), kButtonColumn) == widget->parentWidget())
            return i;
    }
    return -1;
}

void Varo_Dlg_Fill_FreightNumber::swapNumbers(int row, int other)
{
    // Only the number texts trade places: the items, their buttons and the orders in columns 2 and
    // 3 stay where they are, so a number moves to the neighbouring order. Both rows must exist,
    // and the slots check this.
    QTreeWidgetItem *a = ui->treeWidget->topLevelItem(row);
    QTreeWidgetItem *b = ui->treeWidget->topLevelItem(other);
    const QString number = a->text(kNumberColumn);
    a->setText(kNumberColumn, b->text(kNumberColumn));
    b->setText(kNumberColumn, number);
    refreshRows();
}

void Varo_Dlg_Fill_FreightNumber::slot_btn_delete_clicked()
{
    const int row = rowOfButton(sender());
    // This also rejects -1 from rowOfButton, as m_filled is never below 0. After a delete, the
    // rows below move up one and pair with the order before.
    if (row < m_filled)
        return;
    delete ui->treeWidget->takeTopLevelItem(row);
    refreshRows();
}

void Varo_Dlg_Fill_FreightNumber::slot_btn_moveUp_clicked()
{
    const int row = rowOfButton(sender());
    // row < 1 also rejects -1; no row may move into a stored row's place.
    if (row < 1 || row - 1 < m_filled)
        return;
    swapNumbers(row, row - 1);
}

void Varo_Dlg_Fill_FreightNumber::slot_btn_moveDown_clicked()
{
    const int row = rowOfButton(sender());
    // The last row has nothing below it, and a stored row stays where it is.
    if (row < m_filled || row < 0 || row + 1 >= ui->treeWidget->topLevelItemCount())
        return;
    swapNumbers(row, row + 1);
}

void Varo_Dlg_Fill_FreightNumber::on_btn_cancel_clicked()
{
    done(0);
}

void Varo_Dlg_Fill_FreightNumber::on_btn_confirm_clicked()
{
    // Both counts are read back from the labels set by refreshRows and setFreightOrders.
    const qint64 scanned = ui->label_scanCount->text().toLongLong();
    const qint64 total = ui->label_totalCount->text().toLongLong();
    if (scanned > total) {
        refuse(QStringLiteral("检查错误, 已扫描数量过多, 请删除后重试!"));
        return;
    }
    if (scanned < total) {
        if (!Varo_Call::ask(QStringLiteral("已扫描数量小于总数,是否要自动填充物流单号?"))) {
            activateWindow();
            return;
        }
        // autoFill has already told the operator why it stopped.
        if (!autoFill())
            return;
    }
    if (Varo_Call::ask(QStringLiteral("新的物流单号设置已完成, 是否开始填充?")))
        ui->btn_fill->click();
}

void Varo_Dlg_Fill_FreightNumber::on_btn_fill_clicked()
{
    // Compared as label text: after autoFill, both labels must show the same number.
    if (ui->label_scanCount->text() != ui->label_totalCount->text()) {
        refuse(QStringLiteral("填充失败, 新的物流单号数量不匹配, 请检查后重试!"));
        return;
    }
    // Orders stored by an earlier try are not sent again: their row version
    // changed on the service with that update.
    for (int i = m_filled; i < freightOrders.size(); ++i) {
        // Read afresh for each order: every call runs a nested loop.
        const QTreeWidgetItem *row = ui->treeWidget->topLevelItem(i);
        if (!row)
            break; // the rows are gone: the fill ends
        // Uses the row's number at the moment of the call, since moves made before the fill decide
        // which number goes with order i.
        const QString error = fillPaperNumber(freightOrders.at(i), row->text(kNumberColumn));
        if (!error.isEmpty()) {
            // Refreshed first so the rows stored so far turn green before the message; m_filled
            // keeps the point the next fill resumes from.
            refreshRows();
            refuse(error);
            return;
        }
        m_filled = i + 1;
    }
    refreshRows();
    // With all orders stored, cancel closes the dialog with result 0.
    ui->btn_cancel->click();
}

QString Varo_Dlg_Fill_FreightNumber::fillPaperNumber(const FreightOrder &order, const QString &number)
{
    const Varo_CallResult result = Varo_FreightActions::updateNumber(order, number, QStringLiteral("PAPER"));
    // Callers test the returned text with isEmpty, so success must return an empty string.
    if (result.ok())
        return QString();
    return Varo_FreightActions::reasonText(QStringLiteral("填充物流单[") + number + QStringLiteral("]失败!"),
                                           QStringLiteral("更新物流单号"), result);
}
