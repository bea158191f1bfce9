#pragma once
// What a print page may see of the program while it loads ("qtfile"): one
// slot that tells the program the page is ready. It can end the wait for the
// page and nothing else.

#include <QObject>

class Varo_PageWait : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void quit() { emit signal_ready(); }

signals:
    void signal_ready();
};
