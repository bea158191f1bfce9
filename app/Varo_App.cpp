/*
 * Subclasses QApplication; the constructor only forwards argc and argv.
 */
#include "app/Varo_App.h"

Varo_App::Varo_App(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool Varo_App::eventFilter(QObject *, QEvent *)
{
    return false;
}
