/*
 * Varo_TypedScans turns cover keystrokes into a list of finished numbers plus the text typed since
 * the last Enter. Varo_DetailScanKeeper gets keys from covers through keyTyped and passes what it
 * holds to Varo_StationFrame::keepForWorkingStation at three points: when a cover goes (finished
 * numbers only), when its window hides, and when it is destroyed (those two also pass the
 * unfinished text). Whatever the station refuses stays for the next of these points.
 */
#include "widgets/Varo_CoverScans.h"

#include "widgets/Varo_StationFrame.h"

#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

// An Enter always clears the typed text, but adds a number only when the trimmed text is
// non-empty. For example, "  " then Enter adds nothing.
void Varo_TypedScans::add(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        const QString number = typed.trimmed();
        typed.clear();
        if (!number.isEmpty())
            numbers.append(number);
        return;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        typed += text;
}

QString unofferedScansText(const QStringList &numbers)
{
    return QStringLiteral("上一单处理中扫描的单号未处理, 请重新扫描:\n") + numbers.join(QLatin1Char('\n'));
}

QStringList Varo_TypedScans::takeAll()
{
    QStringList all = numbers;
    const QString unfinished = typed.trimmed();
    if (!unfinished.isEmpty())
        all.append(unfinished);
    numbers.clear();
    typed.clear();
    return all;
}

Varo_DetailScanKeeper::Varo_DetailScanKeeper(QWidget *window)
    : Varo_CoverKeys(window)
{
    window->installEventFilter(this);
}

Varo_DetailScanKeeper::~Varo_DetailScanKeeper()
{
    // This is the last chance to pass the scans on, so the unfinished text goes too. Anything the
    // station still will not take is only logged.
    handOver(true);
    if (!m_scans.isEmpty())
        qWarning().noquote() << "scans typed while a window worked were not offered:"
                             << m_scans.takeAll().join(QLatin1Char(' '));
}

void Varo_DetailScanKeeper::keyTyped(const QKeyEvent &event)
{
    m_scans.add(event);
}

void Varo_DetailScanKeeper::coverGone()
{
    handOver(false);
}

bool Varo_DetailScanKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Closed: nothing more completes what was typed.
    if (event->type() == QEvent::Hide && watched == parent())
        handOver(true);
    // Returning false lets the window handle its own Hide as usual.
    return false;
}

// Numbers are read from a copy and cleared only once the station accepts them, so a refused offer
// loses nothing. For example, with numbers ["A1"], typed "B2" and unfinishedToo false, only ["A1"]
// is offered, and "B2" stays for the next cover to complete.
void Varo_DetailScanKeeper::handOver(bool unfinishedToo)
{
    QStringList numbers = m_scans.numbers;
    const QString unfinished = unfinishedToo ? m_scans.typed.trimmed() : QString();
    if (!unfinished.isEmpty())
        numbers.append(unfinished);
    // With no station at work they wait for the next try.
    if (numbers.isEmpty() || !Varo_StationFrame::keepForWorkingStation(numbers))
        return;
    m_scans.numbers.clear();
    if (unfinishedToo)
        m_scans.typed.clear();
}
