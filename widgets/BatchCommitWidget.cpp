/*
 * Keeps a batch of scanned numbers as rows of a three-column tree: a running row number, the
 * number in red, and a cell holding a delete button. addNumber refuses duplicates and appends;
 * each removal of a single row goes through removeRow, which renumbers the first column so it runs
 * 1..n. Only the operator's buttons emit numbersDeleted; removeAll and removeNumber called from
 * code stay silent.
 */
#include "widgets/BatchCommitWidget.h"

#include "ui_BatchCommitWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

BatchCommitWidget::BatchCommitWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::BatchCommitWidget)
{
    ui->setupUi(this);
    btn_commit = ui->btn_commit;
    m_tree = ui->treeWidget;

    m_tree->clear();
    m_tree->setAutoScroll(true);
    m_tree->setColumnWidth(0, 80);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tree->setColumnWidth(2, 150);
}

BatchCommitWidget::~BatchCommitWidget()
{
    delete ui;
}

QString BatchCommitWidget::addNumber(const QString &number)
{
    // Linear scan of column 1 with exact case, so "ab1" and "AB1" can both be listed.
    if (numberList().contains(number, Qt::CaseSensitive))
        return QStringLiteral("添加失败, 单号已存在, 请检查后重新添加!");

    auto *item = new QTreeWidgetItem(m_tree);
    for (int column = 0; column < 3; ++column)
        item->setTextAlignment(column, Qt::AlignCenter);
    // The item is already in the tree, so the count includes it: the third number added reads "3".
    item->setText(0, QString::number(m_tree->topLevelItemCount()));
    item->setText(1, number);
    item->setForeground(1, QColor(255, 20, 20));
    m_tree->setItemWidget(item, 2, makeDeleteCell());
    m_tree->scrollToBottom();
    return QString();
}

QStringList BatchCommitWidget::numberList() const
{
    QStringList numbers;
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row)
        numbers.append(m_tree->topLevelItem(row)->text(1));
    return numbers;
}

void BatchCommitWidget::removeAll()
{
    m_tree->clear();
}

void BatchCommitWidget::removeNumber(const QString &number)
{
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        if (m_tree->topLevelItem(row)->text(1) == number) {
            // Only the first row with that text goes; addNumber keeps numbers unique, so there is
            // at most one.
            removeRow(row);
            return;
        }
    }
}

void BatchCommitWidget::removeRow(int row)
{
    // The tree lets go of a taken row: it is ours to free.
    delete m_tree->takeTopLevelItem(row);
    // Renumbering after the removal keeps column 0 at 1..n: removing the middle row of "1,2,3"
    // leaves "1,2".
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void BatchCommitWidget::on_btn_removeAll_clicked()
{
    removeAll();
    emit numbersDeleted();
}

void BatchCommitWidget::slot_btn_delete_clicked()
{
    auto *button = qobject_cast<QWidget *>(sender());
    // The button sits inside the cell makeDeleteCell builds; that cell, not the button, is what
    // the tree holds in column 2, so rows are matched by it.
    QWidget *cell = button ? button->parentWidget() : nullptr;
    if (!cell)
        return;
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        if (m_tree->itemWidget(m_tree->topLevelItem(row), 2) != cell)
            continue;
        removeRow(row);
        emit numbersDeleted();
        return;
    }
}

QWidget *BatchCommitWidget::makeDeleteCell()
{
    auto *cell = new QWidget(m_tree);
    auto *layout = new QHBoxLayout(cell);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(QStringLiteral("删除"), cell);
    button->setFixedSize(100, 35);
    // Never the keyboard's: the scanner's Enter must not delete the next row.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton{color:rgb(255, 255, 255);font-family:\"微软雅黑\";font-size:12pt;font-weight:bold;"
                       "border:none;background-color:rgb(220, 69, 0);}"
                       "QPushButton:pressed{background-color:rgb(200, 38, 38);}"));
    layout->addStretch();
    layout->addWidget(button);
    layout->addStretch();
    connect(button, SIGNAL(clicked()), this, SLOT(slot_btn_delete_clicked()));
    return cell;
}
