#include "widgets/Varo_QueryScanBuffer.h"

#include "widgets/Varo_KeyGuard.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// One field shows one number: a later scan takes the place of an earlier.
void logGivenWay(const QString &number)
{
    qWarning().noquote() << "a number scanned while the window queried gave way to a later one:" << number;
}

} // namespace

Varo_QueryScanBuffer::Varo_QueryScanBuffer(QWidget *window)
    : Varo_CoverKeys(window)
    , m_window(window)
{}

QLineEdit *Varo_QueryScanBuffer::numberField(const QWidget *window)
{
    auto *field = qobject_cast<QLineEdit *>(window ? window->focusWidget() : nullptr);
    if (!field || field->isReadOnly() || !field->isEnabled() || !field->isVisible()
        || !Varo_KeyGuard::isScanField(field))
        return nullptr;
    return field;
}

void Varo_QueryScanBuffer::selectNumber(const QWidget *window)
{
    if (QLineEdit *field = numberField(window))
        field->selectAll();
}

void Varo_QueryScanBuffer::keyTyped(const QKeyEvent &event)
{
    // Only what a cover took: keys held off by a long step without one were
    // never aimed at a field here.
    if (!m_window || !isUnderOverlay(m_window))
        return;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        const QString number = m_typed.trimmed();
        m_typed.clear();
        if (number.isEmpty())
            return;
        if (!m_scanned.isEmpty())
            logGivenWay(m_scanned);
        m_scanned = number;
        return;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        m_typed += text;
}

void Varo_QueryScanBuffer::coverGone()
{
    // After whatever the cover's end sets off (the rows filled, the field
    // selected); a message that follows it delivers when it goes in turn.
    if (!m_typed.isEmpty() || !m_scanned.isEmpty())
        QMetaObject::invokeMethod(this, &Varo_QueryScanBuffer::deliver, Qt::QueuedConnection);
}

void Varo_QueryScanBuffer::deliver()
{
    if (!m_window || isUnderOverlay(m_window) || (m_typed.isEmpty() && m_scanned.isEmpty()))
        return;
    const QString scanned = m_scanned;
    const QString typed = m_typed;
    m_scanned.clear();
    m_typed.clear();
    QLineEdit *field = numberField(m_window);
    if (!field) {
        if (!scanned.isEmpty())
            Varo_KeyGuard::refuseTyping(m_window);
        return;
    }
    if (!typed.trimmed().isEmpty()) {
        // A scan going on: the rest of it follows in the field.
        if (!scanned.isEmpty())
            logGivenWay(scanned);
        field->setText(typed);
        field->end(false);
        return;
    }
    if (!scanned.isEmpty()) {
        field->setText(scanned);
        field->selectAll();
    }
}
