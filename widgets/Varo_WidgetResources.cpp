/*
 * Registers the widgets resource file once, however often it is called.
 */
#include "widgets/Varo_WidgetResources.h"

#include <QtGlobal>

void initWidgetResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(widgets);
        return true;
    }();
    Q_UNUSED(registered);
}
