#pragma once
// A label that reports a click; the lists build their clickable cells from it.

#include <QLabel>

class LabelClicked : public QLabel
{
    Q_OBJECT

public:
    explicit LabelClicked(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LabelClicked() override;

    // The text becomes selectable (flags) when the pointer first enters or
    // presses the label, or at makeSelectable(). A page of lists holds
    // thousands of cells; a selectable label carries a text document of its
    // own, so only the ones the operator reaches get one. Keyboard focus
    // stays off.
    void setSelectableOnDemand(Qt::TextInteractionFlags flags);
    void makeSelectable();

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    // Any button; the release goes no further (not to QLabel, not to the parents).
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::TextInteractionFlags m_onDemand = Qt::NoTextInteraction;
};
