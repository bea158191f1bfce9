#pragma once
// What every station dialog shares, composed into it (the dialog owns one
// frame and keeps its own form and slots):
//  - window mode by edition and the title bar at the top (back button and
//    Escape end the dialog with -1);
//  - the scanner field: Enter hands the trimmed number to the station, or to
//    the batch list in batch mode; a number scanned while the station is
//    still working on the previous one is kept apart by the window's home
//    and offered where it was aimed (Varo_ScanRoute.h), never dropped
//    unseen;
//  - the pending-count badge and its refresh after work;
//  - batch mode: the batch list, its switch (stored setting) and the commit
//    loop, which removes each number from the list as soon as it passed;
//  - the switch pictures and the success and error tones.
//
// Typical use in a station's constructor:
//   m_frame = new Varo_StationFrame(this, ui.vl_main);
//   m_frame->setScanField(ui.ledt_number, [this](const QString &n) { handle(n); });
//   m_frame->setCountDisplay(ui.btn_count, countText, NotXCountRequest());
//   m_frame->setUpBatch(ui.btn_batchCommit, ui.stackedWidget, ui.verticalLayout_list,
//                       isXBatchCommit, setXBatchCommit);
//   m_frame->setCommit([this](const QString &n) { return passOne(n); }, "请先添加...", after);
// and in keyPressEvent: m_frame->handleKey(event);


#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ApiRequest;
class BatchCommitWidget;
class QAbstractButton;
class QBoxLayout;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QStackedWidget;
class Varo_Http;
class Varo_ScanHome;
class Varo_Wg_Header;

class Varo_StationFrame : public QObject
{
    Q_OBJECT

public:
    // Child of the dialog. Full screen in edition 4, else modal, maximised
    // and shown; the title bar goes to index 0 of mainLayout, its close
    // button hidden, its back button ending the dialog with backResult.
    Varo_StationFrame(QDialog *dialog, QBoxLayout *mainLayout, int backResult = -1);
    ~Varo_StationFrame() override;

    QDialog *dialog() const { return m_dialog; }
    Varo_Wg_Header *header() const { return m_header; }

    // ---- Scanner field ----
    // The line edit the scanner types into, and what a number does outside
    // batch mode. The handler runs inside a Work (see below).
    void setScanField(QLineEdit *field, std::function<void(const QString &)> handler);
    QLineEdit *scanField() const { return m_field; }
    // Another field a scanner types into (packing accessories): a number
    // scanned while a cover lay over it comes back to it. `act`, the field's
    // own Return, acts on a number kept while the work led the keyboard there.
    // What is kept from a person's field inside `panel` (a quantity) is the field's.
    void addScanField(QLineEdit *field, std::function<void(const QString &)> act = {}, QWidget *panel = nullptr);
    // Where the station keeps what is typed while it works or asks.
    Varo_ScanHome *home() const { return m_home; }
    // Call first in the dialog's keyPressEvent. Escape: done(-1). Return or
    // Enter: the field's trimmed text, when not empty, goes to the batch list
    // (batch mode) or to the handler. Every other key is taken here, so
    // QDialog's default-button and Escape handling never run. F-keys are
    // left to the caller: returns false for them, true when the key was used.
    bool handleKey(QKeyEvent *event);
    // What Enter does, for a confirm button beside the field.
    void enterScan();
    // Done with `number`: focus the field and clear it, unless the operator
    // has typed or scanned something else into it meanwhile.
    void clearScan(const QString &number = QString());
    // Refused: activate the window, focus the field, select its text so the
    // number stays for correction and the next scan replaces it.
    void keepScan();
    // Its outcome unknown, or refused where the message does not name it:
    // `number` stays in the field, selected, as with keepScan; while it
    // stands there, numbers kept meanwhile are told in words, never put over
    // it, so it stays named.
    void holdScan(const QString &number);

    // ---- Work guard ----
    // While a Work lives the station is busy (a request, a question, a nested
    // dialog). A scanner does not stop meanwhile: what it types goes to the
    // station's home, never into the number being worked on, and is handed
    // out when the last Work has ended (or a cover ended outside any Work):
    // into the batch list in batch mode, else offered in one message with
    // the first put back, selected, in the scan field that had the keyboard.
    // Keys typed during a Work (by their own times) that arrive only after
    // it are kept as if typed under it.
    class Work
    {
    public:
        explicit Work(Varo_StationFrame *frame);
        ~Work();
        Work(const Work &) = delete;
        Work &operator=(const Work &) = delete;

    private:
        QPointer<Varo_StationFrame> m_frame;
    };
    bool isWorking() const { return m_workDepth > 0; }

    // ---- Count badge ----
    // A QLabel or a button whose text is the pending count; shown as given.
    // refreshCount posts `request` without waiting and shows the reply's
    // "count" (as a JSON string) when it comes; a failure leaves the text.
    void setCountDisplay(QWidget *display, const QString &initialText, const ApiRequest &request);
    void refreshCount();
    QString countText() const;

    // ---- Batch mode ----
    // Creates the batch list at index 0 of listLayout, shows the switch as a
    // picture switch checked from isOn(), and shows page 1 (list) or 0 of
    // pages. A click on the switch turns the page and stores the state at
    // once with store(); batchModeChanged follows.
    BatchCommitWidget *setUpBatch(QAbstractButton *batchSwitch, QStackedWidget *pages, QBoxLayout *listLayout,
                                  std::function<bool()> isOn, std::function<bool(bool)> store);
    BatchCommitWidget *batchList() const { return m_batch; }
    // The stored setting, read at every use.
    bool isBatchMode() const;
    // The commit button: an empty list shows emptyText; otherwise each
    // number in order goes to passOne (inside a Work) and leaves the list
    // when it returns true; the first false stops the commit, so the list
    // keeps exactly the numbers not done. after(allPassed) runs at the end.
    void setCommit(std::function<bool(const QString &)> passOne, const QString &emptyText,
                   std::function<void(bool)> after);
    // The same for a service that takes the whole list in one request:
    // passAll gets every number in order; true empties them from the list,
    // false keeps the list whole for the next commit.
    void setCommitAll(std::function<bool(const QStringList &)> passAll, const QString &emptyText,
                      std::function<void(bool)> after);
    void commit();

    // ---- Pictures and tones ----
    // A checkable push button drawn as the off/on switch picture, its caption
    // pushed out of sight, taking no focus.
    static void styleSwitch(QAbstractButton *button);
    // The success or error sound, without waiting for it.
    void playSuccess();
    void playError();
    // A message with the error tone (it covers the active window), for a
    // number that did nothing: heard by an operator who scans without
    // looking, so it is never taken for one that worked.
    static void tellError(const QString &text);
    // What every window that looks a number up tells with the error tone
    // when the service answered but knows nothing under it: its own failure
    // line, then "未找到物流单[number]" (or the thing it looked for).
    static void tellNotFound(const QString &failureLine, const QString &number,
                             const QString &what = QStringLiteral("物流单"));

signals:
    void batchModeChanged(bool on);
    // After the badge showed a refreshed count.
    void countShown(const QString &text);

private slots:
    void slot_btn_main_clicked();

private:
    void acceptScan(const QString &number);
    void addToBatch(const QString &number);
    void linkBatch();
    void endWork();
    bool typedWhileWorking() const;
    void keepIn(QLineEdit *field);
    void showCount(const QString &text);
    void countReplied(int code);

    QDialog *m_dialog;
    Varo_Wg_Header *m_header;
    int m_backResult;
    QLineEdit *m_field = nullptr;
    QString m_held; // holdScan's number
    std::function<void(const QString &)> m_handler;
    int m_workDepth = 0;
    qint64 m_workBeganAt = 0; // on the key guard's clock
    qint64 m_workEndedAt = 0;
    QPointer<QWidget> m_workFocus; // the keyboard's, as the work began
    QPointer<QWidget> m_panel;     // addScanField's, and its field
    QPointer<QLineEdit> m_panelField;
    Varo_ScanHome *m_home = nullptr;

    QWidget *m_countDisplay = nullptr;
    QString m_countMethod;
    QJsonObject m_countParams;
    QPointer<Varo_Http> m_countCall;
    bool m_countAgain = false;

    BatchCommitWidget *m_batch = nullptr;
    QAbstractButton *m_batchSwitch = nullptr;
    QStackedWidget *m_pages = nullptr;
    std::function<bool()> m_isBatch;
    std::function<bool(bool)> m_storeBatch;
    std::function<bool(const QString &)> m_passOne;
    std::function<bool(const QStringList &)> m_passAll;
    QString m_emptyCommitText;
    std::function<void(bool)> m_afterCommit;
};
