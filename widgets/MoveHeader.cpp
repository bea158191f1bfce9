#include "widgets/MoveHeader.h"

#include "platform/Varo_SafeSave.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

namespace {
const char *const kOldIndex = "oldIndex";
} // namespace

MoveHeader::MoveHeader(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout)
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setLayout(m_row);
}

MoveHeader::~MoveHeader() = default;

void MoveHeader::addCell(QWidget *cell)
{
    cell->setParent(this);
    cell->installEventFilter(this);
    m_row->addWidget(cell);
    cell->setProperty(kOldIndex, m_row->indexOf(cell));
    emit signal_columnChange();
}

int MoveHeader::cellCount() const
{
    return m_row->count();
}

QWidget *MoveHeader::cellAt(int position) const
{
    QLayoutItem *item = m_row->itemAt(position);
    return item ? item->widget() : nullptr;
}

void MoveHeader::setConfigName(const QString &fileName)
{
    m_configName = fileName;
}

bool MoveHeader::restoreLayout()
{
    if (!QFile(m_configName).open(QIODevice::ReadOnly))
        return false;
    // A file cut by a killed save is the operator's order, not a fresh
    // start: it is kept aside before the next save, and told at start-up.
    const SafeSave::ObjectFile file = SafeSave::readObjectFile(m_configName);
    m_settings = file.object;
    m_damage = file.unreadable;

    for (int i = 0; i < cellCount(); ++i) {
        const QString text = m_settings.value(QString::number(i)).toString();
        if (text.isEmpty())
            break;
        const int oldIndex = text.toInt();
        for (int from = i; from < cellCount(); ++from) {
            QWidget *cell = cellAt(from);
            if (cell->property(kOldIndex).toInt() != oldIndex)
                continue;
            if (from != i) {
                moveCell(cell, i);
                emit signal_columnMoveChange(from, i);
            }
            break;
        }
    }
    return true;
}

bool MoveHeader::saveLayout()
{
    if (!m_damage.isEmpty()) {
        if (!SafeSave::keepAside(m_configName, m_damage)) {
            qWarning().noquote() << QStringLiteral("%1 is not saved so its content is kept").arg(m_configName);
            return false;
        }
        m_damage.clear();
    }
    m_settings.insert(QStringLiteral("newIndex"), QStringLiteral("oldIndex"));
    for (int p = 0; p < cellCount(); ++p)
        m_settings.insert(QString::number(p), QString::number(cellAt(p)->property(kOldIndex).toInt()));
    m_settings.insert(QStringLiteral("config_name"), m_configName);

    return SafeSave::save(m_configName, QJsonDocument(m_settings).toJson());
}

bool MoveHeader::unreadable(const QString &fileName)
{
    return !SafeSave::readObjectFile(fileName).unreadable.isEmpty();
}

bool MoveHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_pressedCell && watched == m_pressedCell) {
        auto *release = static_cast<QMouseEvent *>(event);
        // A drag's release ends here, before the owner's filter could take
        // it for a click on the caption.
        if (release->button() == Qt::LeftButton && finishGesture(release->globalPos()))
            return true;
    } else if (event->type() == QEvent::Resize) {
        auto *cell = qobject_cast<QWidget *>(watched);
        const int position = cell ? m_row->indexOf(cell) : -1;
        if (position >= 0) {
            // A cell keeps its width until its owner sets another; the tree
            // column under it follows.
            cell->setFixedWidth(cell->width());
            emit signal_columnSize(position, cell->size());
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *MoveHeader::cellAtPoint(const QPoint &pos) const
{
    QWidget *w = childAt(pos);
    while (w && w->parentWidget() != this)
        w = w->parentWidget();
    return (w && m_row->indexOf(w) >= 0) ? w : nullptr;
}

QWidget *MoveHeader::dragPicture() const
{
    return m_ghost;
}

void MoveHeader::moveCell(QWidget *cell, int to)
{
    m_row->removeWidget(cell);
    m_row->insertWidget(to, cell);
}

bool MoveHeader::followPointer(const QPoint &globalPos)
{
    if (!m_pressedCell)
        return false;
    const int dx = globalPos.x() - m_pressGlobal.x();
    if (!m_ghost) {
        if ((globalPos - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
            return false;
        const QPixmap picture = m_pressedCell->grab();
        QPixmap faded(picture.size());
        faded.setDevicePixelRatio(picture.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.6);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        // A child of the header, not a window of its own: it cannot stay on
        // screen apart from the list, and the pointer's events pass through.
        m_ghost = new QLabel(this);
        m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_ghost->setPixmap(faded);
        m_ghost->setGeometry(m_pressedCell->geometry());
        m_ghost->show();
    }
    m_ghost->move(m_pressedCell->x() + dx, m_pressedCell->y());
    m_ghost->raise();
    return true;
}

bool MoveHeader::finishGesture(const QPoint &globalPos)
{
    const bool dragged = m_ghost != nullptr;
    QPointer<QWidget> cell = m_pressedCell;
    endGesture();
    if (!dragged || !cell)
        return dragged;
    const int from = m_row->indexOf(cell);
    int to = from;
    const int x = mapFromGlobal(globalPos).x();
    if (from >= 0 && x >= 0 && x <= width()) {
        // A drop on a gap between cells, or past the last one, names no
        // position: nothing moves, so header and tree keep one order.
        if (QWidget *target = cellAtPoint(QPoint(x, height() / 2)))
            to = m_row->indexOf(target);
    }
    if (to != from) {
        moveCell(cell, to);
        emit signal_columnMoveChange(from, to);
    }
    return true;
}

void MoveHeader::endGesture()
{
    m_pressedCell = nullptr;
    delete m_ghost;
    m_ghost = nullptr;
}

void MoveHeader::mousePressEvent(QMouseEvent *event)
{
    // Reached only when the cell under the pointer left the press to us.
    endGesture();
    if (event->button() == Qt::LeftButton) {
        m_pressedCell = cellAtPoint(event->pos());
        m_pressGlobal = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void MoveHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        followPointer(event->globalPos());
    QWidget::mouseMoveEvent(event);
}

void MoveHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finishGesture(event->globalPos());
    QWidget::mouseReleaseEvent(event);
}

void MoveHeader::hideEvent(QHideEvent *event)
{
    endGesture();
    QWidget::hideEvent(event);
}
