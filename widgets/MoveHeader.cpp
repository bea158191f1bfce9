#include "widgets/MoveHeader.h"

#include "platform/Varo_SafeSave.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace {
const char *const kOldIndex = "oldIndex";
const char *const kWidgetPoint = "widgetPoint";
} // namespace

MoveHeader::MoveHeader(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout)
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setLayout(m_row);
}

MoveHeader::~MoveHeader()
{
    delete m_ghost;
}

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
    QFile file(m_configName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_settings = QJsonDocument::fromJson(file.readAll()).object();
    file.close();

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
    m_settings.insert(QStringLiteral("newIndex"), QStringLiteral("oldIndex"));
    for (int p = 0; p < cellCount(); ++p)
        m_settings.insert(QString::number(p), QString::number(cellAt(p)->property(kOldIndex).toInt()));
    m_settings.insert(QStringLiteral("config_name"), m_configName);

    return SafeSave::save(m_configName, QJsonDocument(m_settings).toJson());
}

bool MoveHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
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

void MoveHeader::moveCell(QWidget *cell, int to)
{
    m_row->removeWidget(cell);
    m_row->insertWidget(to, cell);
}

void MoveHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        QWidget *cell = cellAtPoint(event->pos());
        if (cell && !m_ghost) {
            const QPixmap picture = cell->grab();
            QPixmap faded(picture.size());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawPixmap(0, 0, picture);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(faded.rect(), QColor(0, 0, 0, 200));
            painter.end();

            m_ghost = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::SubWindow | Qt::WindowStaysOnTopHint);
            m_ghost->setFixedSize(cell->size());
            m_ghost->move(cell->mapToGlobal(QPoint(0, 0)));
            m_ghost->setWindowOpacity(0.5);
            QPalette palette = m_ghost->palette();
            palette.setBrush(QPalette::Window, QBrush(faded));
            m_ghost->setPalette(palette);
            m_ghost->setAutoFillBackground(true);
            m_ghost->setProperty(kWidgetPoint, QVariant::fromValue<QObject *>(cell));
            m_ghost->show();
            m_lastX = event->globalX();
        }
    }
    QWidget::mousePressEvent(event);
}

void MoveHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_ghost) {
        m_ghost->move(m_ghost->x() + event->globalX() - m_lastX, m_ghost->y());
        m_lastX = event->globalX();
    }
    QWidget::mouseMoveEvent(event);
}

void MoveHeader::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (m_ghost) {
        auto *cell = qobject_cast<QWidget *>(m_ghost->property(kWidgetPoint).value<QObject *>());
        const int from = cell ? m_row->indexOf(cell) : -1;
        int to = from;
        const int x = event->pos().x();
        if (from >= 0 && x >= 0 && x <= width()) {
            // A drop on a gap between cells, or past the last one, names no
            // position: nothing moves, so header and tree keep one order.
            if (QWidget *target = cellAtPoint(QPoint(x, 1)))
                to = m_row->indexOf(target);
        }
        if (to != from)
            moveCell(cell, to);
        m_ghost->deleteLater();
        m_ghost = nullptr;
        if (to != from)
            emit signal_columnMoveChange(from, to);
    }
    QWidget::mouseReleaseEvent(event);
}
