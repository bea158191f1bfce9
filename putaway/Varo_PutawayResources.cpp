/*
 * Registers the putaway resource file once, however often it is called.
 */
#include "putaway/Varo_PutawayResources.h"

#include <QtGlobal>

void initPutawayResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(putaway);
        return true;
    }();
    Q_UNUSED(registered);
}
