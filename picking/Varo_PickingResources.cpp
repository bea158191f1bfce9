/*
 * Registers the picking resource file once, however often it is called.
 */
#include "picking/Varo_PickingResources.h"

#include <QtGlobal>

void initPickingResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(picking);
        return true;
    }();
    Q_UNUSED(registered);
}
