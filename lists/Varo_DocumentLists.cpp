#include "lists/Varo_DocumentLists.h"

#include "lists/Varo_ListResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
void initDocumentListResources()
{
    initListResources();
    static const bool registered = [] {
        Q_INIT_RESOURCE(documentlists);
        return true;
    }();
    Q_UNUSED(registered);
}

void initPrintListResources()
{
    initListResources();
    static const bool registered = [] {
        Q_INIT_RESOURCE(printlists);
        return true;
    }();
    Q_UNUSED(registered);
}
