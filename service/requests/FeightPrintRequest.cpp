/*
 * Reads "rowVersion" from the entry's own parameters through value(), as text.
 */
#include "service/requests/FeightPrintRequest.h"

QString FeightPrintRequest::rowVersion() const
{
    return value(QStringLiteral("rowVersion")).toString();
}
