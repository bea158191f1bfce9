#include "printing/Varo_Template.h"

#include "service/records/OutboundHead.h"
#include "service/records/PutawayHead.h"

namespace {

bool notYet(QString *error)
{
    if (error)
        *error = QStringLiteral("该单据打印尚不可用!");
    return false;
}

} // namespace

bool Varo_Template::printOutboundOrderHtml(const OutboundHead &, const QString &, QString *error)
{
    return notYet(error);
}

bool Varo_Template::printBarcodeLabel(const QString &, const QString &, QString *error)
{
    return notYet(error);
}

bool Varo_Template::printPutawayOrder(const PutawayHead &, const QString &, QString *error)
{
    return notYet(error);
}
