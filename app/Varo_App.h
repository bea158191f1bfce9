#pragma once

#include <QApplication>

// The application object; one instance lives on main's stack for the run.
class Varo_App : public QApplication
{
    Q_OBJECT
public:
    Varo_App(int &argc, char **argv);

    // Lets every event through.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
