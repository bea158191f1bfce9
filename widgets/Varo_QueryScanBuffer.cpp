#include "widgets/Varo_QueryScanBuffer.h"

#include "widgets/Varo_Call.h"
#include "widgets/Varo_KeyGuard.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>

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
    m_scans.add(event);
}

void Varo_QueryScanBuffer::coverGone()
{
    // After whatever the cover's end sets off (the rows filled, the field
    // selected); a message that follows it delivers when it goes in turn.
    if (!m_scans.isEmpty())
        QMetaObject::invokeMethod(this, &Varo_QueryScanBuffer::deliver, Qt::QueuedConnection);
}

void Varo_QueryScanBuffer::deliver()
{
    if (!m_window || isUnderOverlay(m_window) || m_scans.isEmpty())
        return;
    const bool hasField = numberField(m_window) != nullptr;
    QStringList said = m_scans.numbers;
    m_scans.numbers.clear();
    const QString typed = m_scans.typed.trimmed();
    QString shown; // what the field gets: one number
    bool going = false; // it is a scan going on, not a whole number
    if (!hasField) {
        said.append(m_scans.takeAll());
    } else if (said.isEmpty()) {
        m_scans.typed.clear();
        shown = typed;
        going = true;
    } else if (typed.isEmpty()) {
        m_scans.typed.clear();
        shown = said.takeLast();
    }
    // Otherwise a scan goes on after whole numbers: those are said, and the
    // one going on ends under the message and comes when it goes.
    if (!said.isEmpty()) {
        // More than the field shows: said, not dropped.
        qWarning().noquote() << "numbers scanned while the window queried, not in its field:"
                             << said.join(QLatin1Char(' '));
        const QPointer<Varo_QueryScanBuffer> self(this);
        Varo_Call::showInfo(unofferedScansText(said));
        if (!self || !m_window)
            return;
    }
    QLineEdit *field = numberField(m_window);
    if (!field || shown.isEmpty())
        return;
    field->setText(shown);
    if (going)
        field->end(false); // the rest of it follows in the field
    else
        field->selectAll(); // its Return is not acted on; the next scan replaces it
}
