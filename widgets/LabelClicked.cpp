#include "widgets/LabelClicked.h"

#include <QMouseEvent>

LabelClicked::LabelClicked(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

LabelClicked::~LabelClicked() = default;

void LabelClicked::mouseReleaseEvent(QMouseEvent *event)
{
    emit clicked();
    event->accept();
}
