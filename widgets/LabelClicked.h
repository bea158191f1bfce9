#pragma once
// A label that reports a click; the lists build their clickable cells from it.

#include <QLabel>

class LabelClicked : public QLabel
{
    Q_OBJECT

public:
    explicit LabelClicked(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LabelClicked() override;

signals:
    void clicked();

protected:
    // Any button; the release goes no further (not to QLabel, not to the parents).
    void mouseReleaseEvent(QMouseEvent *event) override;
};
