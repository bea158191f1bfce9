/*
 * Registers the print lists' resource file just once, however often this is called.
 */
#include "lists/Varo_ListResources.h"

#include <QtGlobal>

void initListResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(lists);
        return true;
    }();
    Q_UNUSED(registered);
}
