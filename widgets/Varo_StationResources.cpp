/*
 * Registers the stations resource once, on the first call only.
 */
#include "widgets/Varo_StationResources.h"

#include <QtGlobal>

void initStationResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(stations);
        return true;
    }();
    Q_UNUSED(registered);
}
