#pragma once
// The waybill print list: finds freight orders page by page with filters and
// a header sort, shows their print, pick and outbound badges and a starred
// collection, keeps checks across queries, shows the selected order's goods,
// and hands the checked orders to the print centre.

#include "lists/Varo_Dlg_Print_Freight_Form.h"
#include "service/records/FreightOrder.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QScrollArea>
#include <QSize>
#include <QStringList>

class MoveHeaderTreeWidget;
class QCheckBox;
class QFontMetrics;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class Varo_ListFrame;
class Varo_ListRows;
class Varo_Wg_Header;

// Code -> display name; filled by the first list, read by its rows.
extern QMap<QString, QString> priorityNames;
extern QMap<QString, QString> freightTypeNames;

class Varo_Dlg_Print_Freight : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Freight(QWidget *parent = nullptr);
    ~Varo_Dlg_Print_Freight() override;

    // The file its column order is kept in, in the working directory.
    static QString columnLayoutFile();

    // Remembers the checks, then queries `page` (kept inside 1..last).
    void findByPage(int page);
    QList<FreightOrder> checkedRecords() const;
    QList<QTreeWidgetItem *> checkedItems() const;

    // The page's rows in place of the shown ones (the query's fill).
    void fillRows(const QJsonArray &records);
    void buildFreightRow(QTreeWidget *tree, QTreeWidgetItem *item, const FreightOrder &order);
    static QString elideListText(const QStringList &parts, const QFontMetrics &metrics, int width);
    static QLabel *makeHeaderLabel(const QString &caption, Qt::Alignment alignment, const QSize &fixed,
                                   const QSize &minimum);
    void setSort(const QString &column);
    void updateSortIndicators();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void solt_init();
    void slot_btn_main_clicked();
    void on_btn_search_clicked();
    void on_btn_print_clicked();
    void on_btn_more_clicked();
    void slot_menuEdit();
    void slot_menuCopy();
    void slot_menuSelectAll();

private:
    // Connected by hand: the results tree is made after the form's
    // connection by name.
    void on_treeWidget_itemSelectionChanged();
    void slot_collection_toggled(QTreeWidgetItem *item, bool checked);
    void slot_contextMenu(QTreeWidgetItem *item, int column, const QPoint &globalPos);
    void buildHeader();
    void buildFrame();
    void setUpDetailPane();
    int queryPage(int page, int pageSize);
    // The filters as the fields set them now, as the query sends them.
    QJsonObject filters() const;
    // The page asked again after an action or a window opened from the list:
    // with the last query's filters, so that a number handed to 物流单号
    // meanwhile stands there unsearched and the checked rows stay.
    void refreshList();

    Varo_Form_Print_Freight ui;
    QScrollArea scrollArea;
    QCheckBox *cb_select_all = nullptr;
    Varo_Wg_Header *titleBar = nullptr;
    MoveHeaderTreeWidget *resultsList = nullptr;
    QString sortColumn = QStringLiteral("CREATION_TIME");
    QString sortType = QStringLiteral("DESC");
    QJsonObject m_lastFilters; // empty until the first query
    bool m_refreshing = false;
    Varo_ListFrame *m_frame = nullptr;
    Varo_ListRows *m_detailRows = nullptr;
    // The cell the context menu was opened on; an index, not an item, so
    // that rows gone meanwhile are seen as gone.
    QPersistentModelIndex m_menuCell;

    // ---- Actions on the checked orders: paper and electronic numbers,
    // change of carrier, hold (Varo_Dlg_Print_Freight_Actions.cpp).
public:
    // Draws an electronic number of the order's carrier and stores it; the
    // failure text, empty on success.
    static QString fillElectronicNumber(const FreightOrder &order);
    static QString updateFreightNumber(const FreightOrder &order, const QString &number, const QString &type);

private slots:
    void on_btn_hold_clicked();
    void on_btn_changeCarrier_clicked();
    void on_btn_fillNumber_clicked();
    void on_btn_fillElectronic_clicked();

private:
    // The results row the context menu was opened on, or null when it was
    // opened on the detail pane or the row is gone.
    QTreeWidgetItem *menuRow() const;
    // The results tree column under a named header cell ("物流公司"...).
    int columnOf(const QString &caption) const;
    void setCellText(QTreeWidgetItem *item, const QString &caption, const QString &text);
    // The row takes the record: stored object, carrier and number cells.
    void showRecord(QTreeWidgetItem *item, const FreightOrder &order);
    // The row of the order with that id now, or null when it is gone.
    QTreeWidgetItem *rowOfId(const QString &id) const;
};
