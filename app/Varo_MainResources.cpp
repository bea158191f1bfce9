/*
 * Registers the main window's resource file once, however often this is called.
 */
#include "app/Varo_MainResources.h"

#include <QtGlobal>

void initMainResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(mainwindow);
        return true;
    }();
    Q_UNUSED(registered);
}
