/*
 * Builds one row of the LED settings: a caption with the box's name, an address edit whose
 * validator checks typed text against a dotted IPv4 pattern, and a test button. The row keeps the
 * PickingBox and LedConfigEntry it is given, and ledEntry writes the edit's text back into that
 * entry, so the entry's other keys travel along. A file-wide flag and a set of the live rows make
 * the panel test exclusive: starting a test disables the button of each row in the set. Rows join
 * the set in the constructor and leave it in the destructor.
 */
#include "picking/WG_LED.h"

#include "widgets/Varo_Call.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSet>

namespace {

// The rows alive now: their test buttons are off while a test waits.
QSet<WG_LED *> &liveRows()
{
    // A function-local static, so the set exists before the first row is built, whatever order
    // statics are initialised in.
    static QSet<WG_LED *> rows;
    return rows;
}

// Shared by all rows: true from the moment a test starts until ledTestConnect returns.
bool testRunning = false;

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

WG_LED::WG_LED(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);

    nameLabel = captionLabel(QString(), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setFixedWidth(100);

    ipEdit = new QLineEdit(this);
    ipEdit->setObjectName(QStringLiteral("ipEdit"));
    ipEdit->setFixedHeight(40);
    ipEdit->setStyleSheet(QStringLiteral("QLineEdit{border: 1px solid rgb(220, 220, 220); border-radius: 5px; "
                                         "padding-left: 10px;}"));
    ipEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                          "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b")),
        ipEdit));
    // The row's keyboard is its address.
    setFocusProxy(ipEdit);

    testButton = new QPushButton(QStringLiteral("测试连接"), this);
    testButton->setObjectName(QStringLiteral("testButton"));
    testButton->setFixedSize(120, 30);
    // With NoFocus, a click on the button leaves keyboard focus on the address edit, the row's
    // focus proxy.
    testButton->setFocusPolicy(Qt::NoFocus);
    testButton->setStyleSheet(QStringLiteral(
        "QPushButton{border: 1px solid rgb(56, 173, 255); border-radius: 15px; color: rgb(56, 173, 255); "
        "background-color: white;}"
        "QPushButton:pressed{border: 1px solid rgb(40, 130, 180); padding-left: 2px; padding-top: 2px; "
        "background-color: rgba(0, 0, 0, 20);}"));
    // A row built while another row's test waits (paging during the hold) starts disabled; because
    // it is in liveRows by then, setTestRunning(false) enables it later.
    testButton->setEnabled(!testRunning);
    // The string-based connect is checked only at run time: renaming the slot breaks the button
    // without a compile error.
    connect(testButton, SIGNAL(clicked()), this, SLOT(solt_testConnect()));

    layout->addStretch(1);
    layout->addWidget(captionLabel(QStringLiteral("波次墙号: "), this));
    layout->addWidget(nameLabel);
    layout->addSpacing(20);
    layout->addWidget(captionLabel(QStringLiteral("绑定LED地址: "), this));
    layout->addWidget(ipEdit);
    layout->addSpacing(20);
    layout->addWidget(testButton);
    layout->addStretch(2);

    liveRows().insert(this);
}

WG_LED::~WG_LED()
{
    // Leaving the set keeps setTestRunning from reaching the button of a deleted row.
    liveRows().remove(this);
}

void WG_LED::setPickingBox(const PickingBox &pickingBox)
{
    box = pickingBox;
    nameLabel->setText(box.name());
}

PickingBox WG_LED::pickingBox() const
{
    return box;
}

void WG_LED::setLedEntry(const LedConfigEntry &ledEntry)
{
    entry = ledEntry;
    ipEdit->setText(entry.ip());
}

// Not const: it updates the kept entry, so the entry and the edit agree after each call.
LedConfigEntry WG_LED::ledEntry()
{
    entry.setIp(ipEdit->text());
    return entry;
}

bool WG_LED::isTestRunning()
{
    return testRunning;
}

void WG_LED::setTestRunning(bool running)
{
    testRunning = running;
    // Every live row, this one included, is switched; with 8 rows on a page, all 8 buttons go off
    // together.
    for (WG_LED *row : qAsConst(liveRows()))
        row->testButton->setEnabled(!running);
}

void WG_LED::solt_testConnect()
{
    // The slot is public and may be called directly, so the disabled buttons alone do not stop a
    // second test.
    if (testRunning)
        return;
    // The test waits with the event loop running: paging may replace this row
    // meanwhile, so nothing of it is touched after the wait.
    const QString ip = ipEdit->text();
    const QString name = box.name();
    setTestRunning(true);
    // Blocks for the first send, the hold of ledTestConnectHoldMs with events running, and the
    // clearing send; a failed first send returns at once, without the hold.
    const bool ok = ledTestConnect(ip, name);
    setTestRunning(false);
    if (!ok)
        Varo_Call::showInfo(QStringLiteral("波次墙: ") + name + QStringLiteral(" 测试连接失败!"));
}
