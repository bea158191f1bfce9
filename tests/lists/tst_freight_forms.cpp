// The waybill list and its three small dialogs take their widgets from
// designer forms: every widget the code and the tests reach by name is there
// under that name and of that kind, and the dialogs keep their forms' names,
// sizes and titles.

#include "lists/Varo_Dlg_ChangeCarrier.h"
#include "lists/Varo_Dlg_Fill_FreightNumber.h"
#include "lists/Varo_Dlg_Input.h"
#include "lists/Varo_Dlg_Print_Freight.h"
#include "printing/Varo_PrintConfig.h"
#include "service/Varo_Session.h"
#include "tests/support/AppTestHelpers.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/TestRouterService.h"

#include <QDir>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using varo::test::DialogAnswerer;
using varo::test::RouterReply;
using varo::test::TestRouterService;

namespace {

using Maker = std::function<QDialog *()>;

// Objects of that name in the dialog's own form, not in the title bar it
// inserts (which has a "label" of its own).
QList<QObject *> formChildren(QDialog *dialog, const QString &name)
{
    // A name can match the form's widget and the header's own child at once, so the header's are
    // filtered out here.
    QList<QObject *> found;
    // findChildren searches the whole tree of descendants, not just the direct children.
    for (QObject *object : dialog->findChildren<QObject *>(name)) {
        bool inTitleBar = false;
        // This walks up from the object to the dialog. The object is dropped if it, or any
        // ancestor below the dialog, inherits Varo_Wg_Header.
        for (QObject *up = object; up && up != dialog; up = up->parent())
            inTitleBar = inTitleBar || up->inherits("Varo_Wg_Header");
        if (!inTitleBar)
            found.append(object);
    }
    return found;
}

// "Kind name" pairs, one per widget or layout.
QStringList freightListNames()
{
    // Each entry is split at its first space into the class name and the object name.
    return {
        "QVBoxLayout vl_main",
        "QWidget widget",
        "QLabel lbl_title",
        "QLabel lbl_search_type",
        "QPushButton btn_switch",
        "QPushButton btn_more",
        "QLabel label_10",
        "QLineEdit ledt_outbound_number",
        "QLabel label_9",
        "QLineEdit ledt_order_number",
        "QLabel label_4",
        "QLineEdit ledt_freight_number",
        "QLabel label_2",
        "QComboBox combx_carrier",
        "QLabel label_8",
        "QLineEdit ledt_source_number",
        "QLabel label_25",
        "QLineEdit ledt_itemNumber",
        "QLabel label_20",
        "QComboBox combx_storeName",
        "QLabel label_5",
        "QHBoxLayout horizontalLayout_2",
        "QComboBox combx_batch_index",
        "QLineEdit lineEdit_batch",
        "QLabel label_11",
        "QComboBox combx_type",
        "QLabel label_21",
        "QLineEdit ledt_storeroomName",
        "QLabel label_14",
        "QComboBox combx_outboundState",
        "QLabel label_6",
        "QComboBox combx_level",
        "QLabel label_24",
        "QLineEdit ledt_platOrderNumber",
        "QPushButton btn_search",
        "QPushButton btn_print",
        "QPushButton btn_hold",
        "QPushButton btn_changeCarrier",
        "QPushButton btn_fillElectronic",
        "QPushButton btn_fillNumber",
        "QVBoxLayout verticalLayout_2",
        "QWidget wg_page",
        "QLabel label_16",
        "QLineEdit lineEdit_pageSize",
        "QLabel label_17",
        "QLabel label_22",
        "QLabel label_totalCount",
        "QLabel label_23",
        "QLabel label_18",
        "QLabel label_checkedCount",
        "QLabel label_19",
        "QPushButton btn_first",
        "QPushButton btn_pre",
        "QLabel label_15",
        "QLineEdit lineEdit_pageNumber",
        "QLabel label",
        "QLabel label_13",
        "QLabel label_totalPageNumber",
        "QLabel label_12",
        "QPushButton btn_next",
        "QPushButton btn_last",
        "QTreeWidget treeWidget_detail",
    };
}

} // namespace

// Registering the Maker callable lets it be used as a data column and fetched in each row.
Q_DECLARE_METATYPE(Maker)

class tst_FreightForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formsCarryTheirNames_data();
    void formsCarryTheirNames();

private:
    TestRouterService m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void tst_FreightForms::initTestCase()
{
    // One service serves every row, and its batch lookup answer stays set for the whole run.
    QVERIFY(m_service.start());
    varo::test::useTestService(m_service);
    m_service.setReply(QStringLiteral("api.warehouse.batch.find"),
                       RouterReply::result({QJsonObject{{"batchNumber", "B01"}}}));
}

void tst_FreightForms::init()
{
    // Each row gets a fresh temporary directory as the current directory before loadPrintConfig
    // runs.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    loadPrintConfig();
    // The edition and a single carrier are set before each dialog is constructed.
    edition = Edition::Anvero;
    carrierList = {Carrier(QJsonObject{{"id", "C1"}, {"name", "顺丰速运"}})};
    m_answerer = std::make_unique<DialogAnswerer>();
}

void tst_FreightForms::cleanup()
{
    // No messages are expected, so any message dialog shown while a form is built fails the row.
    QVERIFY(m_answerer->unexpected().isEmpty());
    m_answerer.reset();
    // The current directory is moved out of the temporary directory before that directory is
    // removed.
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

void tst_FreightForms::formsCarryTheirNames_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QSize>("formSize"); // empty: the window decides
    QTest::addColumn<QString>("title");  // empty: the window decides
    QTest::addColumn<QStringList>("names");

    // This one order of carrier C1 is copied into the carrier dialog's maker by the lambda
    // capture.
    const QList<FreightOrder> orders{
        FreightOrder(QJsonObject{{"id", "F1"}, {"number", "N1"}, {"carrierId", "C1"}, {"carrierName", "顺丰速运"}})};
    // An invalid size and an empty title leave only the object name and the widgets to check for
    // the waybill list.
    QTest::newRow("waybill list") << Maker([] { return new Varo_Dlg_Print_Freight; }) << "Varo_Dlg_Print_Freight_Class"
                                  << QSize() << QString() << freightListNames();
    QTest::newRow("paper numbers") << Maker([] { return new Varo_Dlg_Fill_FreightNumber; })
                                   << "Varo_Dlg_Fill_FreightNumber" << QSize(1024, 768) << "填充物流单号"
                                   << QStringList{"QWidget wg_count",       "QLabel label_totalCount",
                                                  "QLabel label_17",        "QLabel label_6",
                                                  "QLabel label_scanCount", "QLabel label_18",
                                                  "QLabel label",           "QLineEdit lineEdit_number",
                                                  "QLabel label_2",         "QLineEdit lineEdit_skipNumber",
                                                  "QTreeWidget treeWidget", "QPushButton btn_confirm",
                                                  "QPushButton btn_fill",   "QPushButton btn_cancel"};
    QTest::newRow("carrier") << Maker([orders] { return new Varo_Dlg_ChangeCarrier(orders, true); })
                             << "Varo_Dlg_ChangeCarrier" << QSize(600, 400) << "修改物流公司"
                             << QStringList{"QLabel label",           "QComboBox comboBox_carrier",
                                            "QLabel lbl_carrier",     "QLineEdit ledt_order_number",
                                            "QPushButton btn_change", "QPushButton btn_cancel"};
    QTest::newRow("hold reason") << Maker([] { return new Varo_Dlg_Input; }) << "Varo_Dlg_Input_Class"
                                 << QSize(400, 300) << "拦截原因"
                                 << QStringList{"QLabel label_19", "QTextEdit textEdit", "QPushButton btn_confirm",
                                                "QPushButton btn_cancel"};
}

void tst_FreightForms::formsCarryTheirNames()
{
    QFETCH(Maker, make);
    QFETCH(QString, formName);
    QFETCH(QSize, formSize);
    QFETCH(QString, title);
    QFETCH(QStringList, names);

    // The dialog is built but never shown, and it is deleted when the row ends.
    std::unique_ptr<QDialog> dialog(make());
    QCOMPARE(dialog->objectName(), formName);
    if (!title.isEmpty())
        QCOMPARE(dialog->windowTitle(), title);
    if (formSize.isValid())
        QCOMPARE(dialog->size(), formSize);
    for (const QString &entry : names) {
        // Section 0 is the class name; section 1 and everything after it form the object name.
        const QString kind = entry.section(QLatin1Char(' '), 0, 0);
        const QString name = entry.section(QLatin1Char(' '), 1);
        const QList<QObject *> found = formChildren(dialog.get(), name);
        // Zero matches means the widget is missing and more than one means the name is reused. The
        // failure text gives the count.
        QVERIFY2(found.size() == 1, qPrintable(name + QStringLiteral(": found ") + QString::number(found.size())));
        // inherits also accepts a subclass of the expected kind.
        QVERIFY2(found.first()->inherits(kind.toLatin1()), qPrintable(name + QStringLiteral(" is no ") + kind));
    }
}

QTEST_MAIN(tst_FreightForms)
#include "tst_freight_forms.moc"
