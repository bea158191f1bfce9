/*
 * A label that emits clicked on every mouse release and makes its text selectable only when first
 * reached.
 */
#include "widgets/LabelClicked.h"

#include <QMouseEvent>

LabelClicked::LabelClicked(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{}

LabelClicked::~LabelClicked() = default;

void LabelClicked::mouseReleaseEvent(QMouseEvent *event)
{
    emit clicked();
    event->accept();
}

void LabelClicked::setSelectableOnDemand(Qt::TextInteractionFlags flags)
{
    m_onDemand = flags;
}

void LabelClicked::makeSelectable()
{
    if (m_onDemand == Qt::NoTextInteraction)
        return;
    setTextInteractionFlags(m_onDemand);
    // Cleared so later events skip the switch; a second call returns at once.
    m_onDemand = Qt::NoTextInteraction;
    // The flags switch a label to click focus; the scanner entry keeps it.
    setFocusPolicy(Qt::NoFocus);
}

bool LabelClicked::event(QEvent *event)
{
    if (m_onDemand != Qt::NoTextInteraction
        && (event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick))
        makeSelectable();
    // The switch happens before QLabel handles the event, so the press that triggered it already
    // meets selectable text.
    return QLabel::event(event);
}
