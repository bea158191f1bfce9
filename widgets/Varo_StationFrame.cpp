#include "widgets/Varo_StationFrame.h"

#include "service/ApiRequest.h"
#include "service/Varo_Helpers.h"
#include "service/Varo_Http.h"
#include "service/Varo_Session.h"
#include "widgets/BatchCommitWidget.h"
#include "widgets/Varo_Call.h"
#include "widgets/Varo_Dlg_PromptTone.h"
#include "widgets/Varo_KeyGuard.h"
#include "widgets/Varo_Overlay.h"
#include "widgets/Varo_ScanRoute.h"
#include "widgets/Varo_SoundPlayer.h"
#include "widgets/Varo_StationResources.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WindowMode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

constexpr qint64 kTypedSlackMs = 40;

} // namespace

Varo_StationFrame::Varo_StationFrame(QDialog *dialog, QBoxLayout *mainLayout, int backResult)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_backResult(backResult)
{
    initStationResources();
    Varo_KeyGuard::install();
    // The tones made ready now: making a player as a work ends would hold
    // the keys typed meanwhile until the keyboard has moved on.
    Varo_SoundPlayer::prepareSounds();
    m_home = new Varo_ScanHome(dialog);
    // A key typed while the station worked but handled only after it (the
    // program was busy as the work ended) is the work's: kept, aimed where
    // the keyboard was as the work began, never at where the work left it.
    m_home->setWorking([this] { return isWorking() || typedWhileWorking(); });
    m_home->setAim([this]() -> QWidget * {
        if (typedWhileWorking())
            return m_workFocus.data();
        return m_panel && m_panel->isAncestorOf(m_dialog->focusWidget()) ? m_panelField.data() : nullptr;
    });
    m_header = Varo_WindowMode::openStationWindow(dialog, mainLayout, this, SLOT(slot_btn_main_clicked()));
}

void Varo_StationFrame::slot_btn_main_clicked()
{
    m_dialog->done(m_backResult);
}

Varo_StationFrame::~Varo_StationFrame() = default;

// ---- Scanner field ----

void Varo_StationFrame::setScanField(QLineEdit *field, std::function<void(const QString &)> handler)
{
    m_field = field;
    m_handler = std::move(handler);
    // A held number shuts the field to what was kept: that is told instead
    // (in batch mode it goes to the list all the same). A person's typing
    // going on still goes on into the field, replacing it as they type.
    m_home->addField(field, Varo_ScanHome::Offer::Message, {}, [this] {
        return m_held.isEmpty() || isBatchMode() || m_field->text().trimmed() != m_held
               || Varo_KeyGuard::typingKeptBy(m_home);
    });
    linkBatch();
}

// In batch mode what is kept for the number field goes into the list.
void Varo_StationFrame::linkBatch()
{
    if (m_field && m_batch)
        m_home->setBatch(
            m_field, [this] { return isBatchMode(); }, [this](const QString &number) { addToBatch(number); });
}

void Varo_StationFrame::addScanField(QLineEdit *field, std::function<void(const QString &)> act, QWidget *panel)
{
    m_panel = panel;
    m_panelField = field;
    m_home->addField(field, Varo_ScanHome::Offer::Message, std::move(act));
}

bool Varo_StationFrame::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        m_dialog->done(-1);
        return true;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return false;
    if (isEnter(key))
        enterScan();
    return true;
}

void Varo_StationFrame::enterScan()
{
    if (!m_field)
        return;
    const QString number = m_field->text().trimmed();
    // While the station works its window lies under a cover, which takes
    // the keys; an Enter that still comes (from a nested loop without one)
    // leaves the number in the field, seen, for after the work.
    if (number.isEmpty() || isWorking())
        return;
    acceptScan(number);
}

void Varo_StationFrame::acceptScan(const QString &number)
{
    if (isBatchMode()) {
        addToBatch(number);
        return;
    }
    if (!m_handler)
        return;
    m_held.clear();
    Work work(this);
    m_handler(number);
}

void Varo_StationFrame::addToBatch(const QString &number)
{
    if (!m_batch)
        return;
    const QString refusal = m_batch->addNumber(number);
    if (refusal.isEmpty()) {
        clearScan(number);
        return;
    }
    Varo_Call::showInfo(refusal);
    // The refused number stays where the operator can see and correct it.
    if (m_field && m_field->text().trimmed().isEmpty())
        m_field->setText(number);
    keepScan();
}

void Varo_StationFrame::clearScan(const QString &number)
{
    if (!m_field)
        return;
    m_field->setFocus();
    const QString now = m_field->text().trimmed();
    if (number.isEmpty() || now.isEmpty() || now == number)
        m_field->clear();
}

void Varo_StationFrame::keepScan()
{
    keepIn(m_field);
}

void Varo_StationFrame::holdScan(const QString &number)
{
    m_held = number.trimmed();
    if (m_field && m_field->text().trimmed().isEmpty())
        m_field->setText(m_held);
    keepScan();
}

void Varo_StationFrame::keepIn(QLineEdit *field)
{
    m_dialog->activateWindow();
    if (!field)
        return;
    field->setFocus();
    field->selectAll();
}

// ---- Work guard ----

Varo_StationFrame::Work::Work(Varo_StationFrame *frame)
    : m_frame(frame)
{
    if (frame && frame->m_workDepth++ == 0) {
        frame->m_workBeganAt = Varo_KeyGuard::now();
        frame->m_workFocus = frame->m_dialog->focusWidget();
    }
}

Varo_StationFrame::Work::~Work()
{
    if (m_frame)
        m_frame->endWork();
}

void Varo_StationFrame::endWork()
{
    if (--m_workDepth != 0)
        return;
    m_workEndedAt = Varo_KeyGuard::now();
    m_home->deliverSoon();
}

// The key being judged was typed after the last work began and before it
// ended: clearly, as a key's own time read on our clock is known only to a
// few tens of ms (the release of the key that set the work off, a key typed
// as it ended, are no keys typed under it).
bool Varo_StationFrame::typedWhileWorking() const
{
    const qint64 typed = Varo_KeyGuard::now(true);
    return !isWorking() && typed > m_workBeganAt + kTypedSlackMs && typed < m_workEndedAt - kTypedSlackMs;
}

// ---- Count badge ----

void Varo_StationFrame::setCountDisplay(QWidget *display, const QString &initialText, const ApiRequest &request)
{
    m_countDisplay = display;
    m_countMethod = request.method();
    m_countParams = request.params();
    showCount(initialText);
}

void Varo_StationFrame::showCount(const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(m_countDisplay))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(m_countDisplay))
        button->setText(text);
}

QString Varo_StationFrame::countText() const
{
    if (auto *label = qobject_cast<QLabel *>(m_countDisplay))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(m_countDisplay))
        return button->text();
    return QString();
}

void Varo_StationFrame::refreshCount()
{
    if (!m_countDisplay || m_countMethod.isEmpty())
        return;
    if (m_countCall) {
        // One query at a time; the newest state is asked for once it answers.
        m_countAgain = true;
        return;
    }
    auto *http = new Varo_Http(m_countMethod, m_countParams);
    http->setParent(this);
    m_countCall = http;
    connect(http, &Varo_Http::signal_request_done, this, [this](int code, const QString &) { countReplied(code); });
    http->post(false);
}

void Varo_StationFrame::countReplied(int code)
{
    Varo_Http *http = m_countCall.data();
    m_countCall.clear();
    if (!http)
        return;
    if (code == 0) {
        const QJsonObject reply = http->replyObject();
        if (Varo_Helpers::jsonHas(reply, QStringLiteral("count"))) {
            // The service sends the count as text; any other kind shows empty.
            const QString text = reply.value(QStringLiteral("count")).toString();
            showCount(text);
            emit countShown(text);
        }
    } else {
        qWarning().noquote() << http->method() << "count not refreshed, code" << code << http->errorMessage();
    }
    http->deleteLater();
    if (m_countAgain) {
        m_countAgain = false;
        refreshCount();
    }
}

// ---- Batch mode ----

BatchCommitWidget *Varo_StationFrame::setUpBatch(QAbstractButton *batchSwitch, QStackedWidget *pages,
                                                 QBoxLayout *listLayout, std::function<bool()> isOn,
                                                 std::function<bool(bool)> store)
{
    m_batchSwitch = batchSwitch;
    m_pages = pages;
    m_isBatch = std::move(isOn);
    m_storeBatch = std::move(store);
    styleSwitch(batchSwitch);
    const bool on = m_isBatch();
    batchSwitch->setChecked(on);
    pages->setCurrentIndex(on ? 1 : 0);
    m_batch = new BatchCommitWidget(m_dialog);
    listLayout->insertWidget(0, m_batch);
    linkBatch();
    connect(m_batch->btn_commit, &QAbstractButton::clicked, this, &Varo_StationFrame::commit);
    // The scanner goes on into its field after a delete.
    connect(m_batch, &BatchCommitWidget::numbersDeleted, this, [this] {
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(batchSwitch, &QAbstractButton::clicked, this, [this] {
        const bool checked = m_batchSwitch->isChecked();
        m_pages->setCurrentIndex(checked ? 1 : 0);
        if (m_storeBatch && !m_storeBatch(checked))
            Varo_Call::showInfo(Varo_Call::settingsNotSavedText());
        emit batchModeChanged(checked);
    });
    return m_batch;
}

bool Varo_StationFrame::isBatchMode() const
{
    return m_batch && m_isBatch && m_isBatch();
}

void Varo_StationFrame::setCommit(std::function<bool(const QString &)> passOne, const QString &emptyText,
                                  std::function<void(bool)> after)
{
    m_passOne = std::move(passOne);
    m_emptyCommitText = emptyText;
    m_afterCommit = std::move(after);
}

void Varo_StationFrame::setCommitAll(std::function<bool(const QStringList &)> passAll, const QString &emptyText,
                                     std::function<void(bool)> after)
{
    m_passAll = std::move(passAll);
    m_emptyCommitText = emptyText;
    m_afterCommit = std::move(after);
}

void Varo_StationFrame::commit()
{
    if (!m_batch || (!m_passOne && !m_passAll) || isWorking())
        return;
    const QStringList numbers = m_batch->numberList();
    if (numbers.isEmpty()) {
        Varo_Call::showInfo(m_emptyCommitText);
        keepScan();
        return;
    }
    bool allPassed = true;
    {
        Work work(this);
        QPointer<BatchCommitWidget> list(m_batch);
        if (m_passAll) {
            // One request for all: the list leaves whole or stays whole.
            allPassed = m_passAll(numbers);
            if (allPassed && list) {
                for (const QString &number : numbers)
                    list->removeNumber(number);
            }
        } else {
            for (const QString &number : numbers) {
                if (!m_passOne(number)) {
                    allPassed = false;
                    break;
                }
                // Done: off the list at once, so a stopped commit goes on from here.
                if (list)
                    list->removeNumber(number);
            }
        }
    }
    if (m_afterCommit)
        m_afterCommit(allPassed);
    // The scanner goes on into its field; a number left there after the
    // commit's messages is replaced by the next scan, never added to.
    if (!isWorking())
        keepScan();
}

// ---- Pictures and tones ----

void Varo_StationFrame::styleSwitch(QAbstractButton *button)
{
    initStationResources();
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(52, 26);
    // The picture is the background: an "image" would be drawn in the
    // content box, which the padding pushes out of sight with the caption.
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:none;padding-top:130px;background-color:transparent;"
                       "background-repeat:no-repeat;background-position:center;"
                       "background-image:url(:/Other/Resources/Other/close.png);}"
                       "QPushButton:checked{background-image:url(:/Other/Resources/Other/open.png);}"));
}

// No tone object is kept per sound: the player lives by itself until its
// sound ends, so a long shift does not pile up objects under the dialog.
void Varo_StationFrame::playSuccess()
{
    Varo_Dlg_PromptTone::playOnce(Varo_Dlg_PromptTone::Success);
}

void Varo_StationFrame::playError()
{
    Varo_Dlg_PromptTone::playOnce(Varo_Dlg_PromptTone::Error);
}

// The tone is not the message's: closed at once, the message cuts it short.
void Varo_StationFrame::tellError(const QString &text)
{
    Varo_Dlg_PromptTone::playOnce(Varo_Dlg_PromptTone::Error);
    Varo_Call::showInfo(text);
}

void Varo_StationFrame::tellNotFound(const QString &failureLine, const QString &number, const QString &what)
{
    // The number is outside text: joined, never used as a format.
    tellError(failureLine + QStringLiteral("\n未找到") + what + QLatin1Char('[') + number + QLatin1Char(']'));
}
