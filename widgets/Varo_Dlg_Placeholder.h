#pragma once
// What a station button opens while that station is not built yet: a small
// modal dialog that names the station, says it is not available and shows
// the pending count it was given. Escape or its button closes it.

#include <QDialog>
#include <QString>

class QLabel;

class Varo_Dlg_Placeholder : public QDialog
{
    Q_OBJECT

public:
    // An empty count text shows no count line (the lists get none).
    Varo_Dlg_Placeholder(const QString &title, const QString &countText, QWidget *parent);

    QString countText() const { return m_countText; }

private:
    QString m_countText;
};
