#include "widgets/Varo_ListFrame.h"

#include "service/Varo_Helpers.h"
#include "service/Varo_Session.h"
#include "service/records/Batch.h"
#include "service/requests/BatchFindRequest.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_SearchKey.h"
#include "widgets/Varo_WidgetHelpers.h"
#include "widgets/Varo_WindowMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

Varo_ListFrame::Varo_ListFrame(QDialog *dialog, const Widgets &widgets, const char *backSlot)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_widgets(widgets)
{
    m_header = Varo_WindowMode::openStationWindow(dialog, widgets.mainLayout, backSlot);
    // A number scanned while the list queries or opens, or while a window
    // opened from it works, waits for the list's number field.
    auto *home = new Varo_ScanHome(dialog);
    home->takeMarkedFields(Varo_ScanHome::Offer::InField);
    if (widgets.number) {
        Varo_KeyGuard::markScanField(widgets.number);
        home->setMainField(widgets.number);
        widgets.number->installEventFilter(this);
        // A number ended by its Return is no typing to go on from (Varo_ScanHome::offerIn).
        connect(widgets.number, &QLineEdit::returnPressed, this, [this] { m_widgets.number->setModified(false); });
        // The list opens ready for a scan.
        widgets.number->setFocus(Qt::OtherFocusReason);
    }
    // Return in a field never clicks a button.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    QTreeWidget *tree = widgets.tree;
    tree->clear();
    m_rows = new Varo_ListRows(tree, this);
    QFont font = tree->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    m_rows->delegate()->setCellFont(font);
    if (widgets.selectAll || widgets.checkCount)
        m_checks = new Varo_ListChecks(tree, widgets.selectAll, widgets.checkCount, 0, this);

    Varo_PagedList::Fields fields{widgets.pageSize, widgets.pageNumber, widgets.totalCount, widgets.pageCount};
    m_pages.setFields(fields);
    m_pages.setPageCountText(
        [](int pages) { return QStringLiteral("页/") + QString::number(pages) + QStringLiteral("页"); });
    m_pages.setBeforeQuery([this] {
        if (m_before)
            m_before();
        if (m_keepChecks && m_checks)
            m_checks->remember();
    });
    if (m_widgets.checkCount)
        m_widgets.checkCount->setText(QStringLiteral("0"));
    if (m_widgets.totalCount)
        m_widgets.totalCount->setText(QStringLiteral("0"));

    const QPair<QAbstractButton *, void (Varo_ListFrame::*)()> buttons[] = {
        {widgets.first, &Varo_ListFrame::first},   {widgets.previous, &Varo_ListFrame::previous},
        {widgets.next, &Varo_ListFrame::next},     {widgets.last, &Varo_ListFrame::last},
        {widgets.search, &Varo_ListFrame::search},
    };
    for (const auto &button : buttons) {
        if (button.first)
            connect(button.first, &QAbstractButton::clicked, this, button.second);
    }
    if (widgets.pageNumber)
        connect(widgets.pageNumber, &QLineEdit::returnPressed, this, &Varo_ListFrame::goToTypedPage);
    if (widgets.pageSize) {
        connect(widgets.pageSize, &QLineEdit::returnPressed, this, [this] {
            if (m_sizeFieldQueries)
                goToTypedPage();
        });
    }
    if (widgets.printedSwitch) {
        connect(widgets.printedSwitch, &QAbstractButton::clicked, this, [this] {
            // The other mode's rows are a new list: nothing kept, nothing asked.
            resetList();
            if (m_widgets.switchCaption)
                m_widgets.switchCaption->setText(printedMode() ? QStringLiteral("查询已打印")
                                                               : QStringLiteral("查询未打印"));
        });
    }
    if (widgets.search)
        Varo_SearchKey::install(dialog, widgets.search);

    tree->installEventFilter(this);
    for (QWidget *head : widgets.columnHeads)
        head->installEventFilter(this);
    dialog->installEventFilter(this);
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        button->installEventFilter(this);
}

void Varo_ListFrame::setQuery(Varo_PagedList::Query query)
{
    m_pages.setQuery(std::move(query));
}

void Varo_ListFrame::run(const std::function<void()> &action)
{
    if (m_filtersAccepted && !m_filtersAccepted())
        return;
    action();
}

void Varo_ListFrame::search()
{
    // A second click while the query waits starts nothing.
    QSignalBlocker block(m_widgets.search);
    run([this] {
        if (m_searchFromFirst)
            m_pages.goTo(1);
        else
            m_pages.search();
    });
    // The next scan replaces the number searched for.
    Varo_WidgetHelpers::selectSearchedNumber(m_dialog, m_widgets.number);
}

void Varo_ListFrame::first()
{
    if (m_skipShown && m_pages.currentPage() == 1)
        return;
    run([this] { m_pages.first(); });
}

void Varo_ListFrame::previous()
{
    run([this] { m_pages.previous(); });
}

void Varo_ListFrame::next()
{
    run([this] { m_pages.next(); });
}

void Varo_ListFrame::last()
{
    if (m_skipShown && m_pages.currentPage() == m_pages.lastPage())
        return;
    run([this] { m_pages.last(); });
}

void Varo_ListFrame::goToTypedPage()
{
    run([this] { m_pages.search(); });
}

Varo_CallResult Varo_ListFrame::runQuery(const ApiRequest &request, const QString &busyText, const QString &failureText)
{
    beginRows();
    // Rows in another shape than a list are told, not shown as none under
    // a total that counts them.
    Varo_Call::Options options;
    options.result = Varo_Call::Options::ListOrNothing;
    const Varo_CallResult result = Varo_Call::run(request, busyText, failureText, options);
    if (!result.ok()) {
        endRows();
        m_dialog->activateWindow();
    }
    return result;
}

int Varo_ListFrame::totalCount(const Varo_CallResult &result)
{
    return Varo_Helpers::jsonInt(result.reply.value(QStringLiteral("totalCount")));
}

void Varo_ListFrame::beginRows()
{
    m_widgets.tree->clear();
    if (m_checks)
        m_checks->beginFill();
}

QTreeWidgetItem *Varo_ListFrame::addRow(const QString &id, const QStringList &cells, int firstColumn)
{
    auto *item = new QTreeWidgetItem(m_widgets.tree);
    if (m_checks)
        m_checks->addRow(item, id);
    Varo_ListRows::setCells(item, firstColumn, cells);
    return item;
}

void Varo_ListFrame::endRows()
{
    if (m_checks)
        m_checks->endFill();
}

QList<QTreeWidgetItem *> Varo_ListFrame::checkedItems() const
{
    return m_checks ? m_checks->checkedItems() : QList<QTreeWidgetItem *>();
}

bool Varo_ListFrame::printedMode() const
{
    return m_widgets.printedSwitch && m_widgets.printedSwitch->isChecked();
}

void Varo_ListFrame::resetList()
{
    m_widgets.tree->clear();
    if (m_checks)
        m_checks->clear();
    m_pages.reset();
    emit listReset();
}

void Varo_ListFrame::setBatchFilter(QComboBox *&box, QLineEdit *typed)
{
    m_batchTyped = typed;
    if (typesBatchNumber()) {
        // The full-screen edition types its batch; the box is gone for good.
        box->hide();
        box->deleteLater();
        box = nullptr;
        m_batchBox = nullptr;
        return;
    }
    typed->hide();
    m_batchBox = box;
    loadBatches(box);
}

bool Varo_ListFrame::batchNumber(QString *number) const
{
    if (!m_batchBox) {
        if (!m_batchTyped)
            return false;
        *number = m_batchTyped->text();
        return true;
    }
    if (m_batchBox->currentText().isEmpty())
        return false;
    *number = m_batchBox->currentText();
    return true;
}

void Varo_ListFrame::loadBatches(QComboBox *box)
{
    box->clear();
    BatchFindRequest request;
    request.setIsPrintFreihgtorder(true);
    Varo_Call::Options options;
    options.tellFailure = false; // the batch can still be typed
    const Varo_CallResult result =
        Varo_Call::run(request, QStringLiteral("批次查询中..."), QStringLiteral("批次查询失败"), options);
    if (result.ok()) {
        for (const Batch &batch : jsonArrayToRecords<Batch>(result.result))
            box->addItem(batch.batchNumber());
    }
    box->setCurrentText(QString());
}

bool Varo_ListFrame::handleNative(const QByteArray &eventType, void *message)
{
    return m_widgets.search && Varo_SearchKey::handleNative(eventType, message, m_widgets.search);
}

bool Varo_ListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog) {
        if (event->type() == QEvent::WindowUnblocked)
            giveKeyboardBack();
    } else if (watched == m_widgets.number) {
        // Nor is one left selected (searched for, put back) once the keyboard leaves it: the next key would have
        // replaced it.
        if (event->type() == QEvent::FocusOut && m_widgets.number->hasSelectedText())
            m_widgets.number->setModified(false);
    } else if (event->type() == QEvent::FocusIn) {
        // A message over the list (a refusal of the click) gave the keyboard
        // back to the button clicked: on to the number field all the same.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::OtherFocusReason) {
            QPointer<QObject> button = watched;
            QMetaObject::invokeMethod(
                this,
                [this, button] {
                    if (button && QApplication::focusWidget() == button)
                        giveKeyboardBack();
                },
                Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::Resize) {
        matchColumns();
    }
    return false;
}

// A window opened over the list has closed (the print centre, 拦截, 填充单号,
// 更改物流公司: answered, cancelled, Escape or refused): the click that opened
// it left the keyboard on its button, where a scan is dropped. The list is
// in front again with the keyboard in its number field, the number there
// selected, so the next scan lands there whole and replaces it.
void Varo_ListFrame::giveKeyboardBack()
{
    QLineEdit *field = m_widgets.number;
    if (!field || !field->isEnabled() || !field->isVisibleTo(m_dialog))
        return;
    m_dialog->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void Varo_ListFrame::matchColumns()
{
    QHeaderView *header = m_widgets.tree->header();
    for (int i = 0; i < m_widgets.columnHeads.size(); ++i)
        header->resizeSection(i, m_widgets.columnHeads.at(i)->width());
}
