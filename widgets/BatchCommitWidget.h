#pragma once
// The numbers a station collects in batch mode, confirmed with one request.
// The panel sends nothing itself: the station connects btn_commit, reads
// numberList() and calls removeAll() after a batch that fully succeeded.

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace Ui {
class BatchCommitWidget;
}

class BatchCommitWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BatchCommitWidget(QWidget *parent);
    ~BatchCommitWidget() override;

    // Empty text when added; the refusal text when the number is already listed.
    QString addNumber(const QString &number);
    QStringList numberList() const;
    void removeAll();
    // Removes the row of that number (exact text) and numbers the rest again.
    void removeNumber(const QString &number);

    QTreeWidget *treeWidget() const { return m_tree; }

    QPushButton *btn_commit;

signals:
    // The operator deleted one number or all of them.
    void numbersDeleted();

private slots:
    void on_btn_removeAll_clicked();
    void slot_btn_delete_clicked();

private:
    QWidget *makeDeleteCell();
    void removeRow(int row);

    QTreeWidget *m_tree;
    Ui::BatchCommitWidget *ui;
};
