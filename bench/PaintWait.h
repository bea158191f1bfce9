#pragma once
// Settles a list page in a benchmark: a real event loop runs what the fill
// posted (the view's delayed layout, the old rows' deleteLater among it),
// then the viewport paints, at once rather than at the platform's next
// frame, whose wait would only add the same idle time to both sides of a
// comparison.

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

class PaintWait : public QObject
{
public:
    explicit PaintWait(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }

    void settle()
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        m_painted = false;
        m_viewport->repaint();
        if (!m_painted)
            qFatal("the viewport did not paint");
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_viewport;
    bool m_painted = false;
};
