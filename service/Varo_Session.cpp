/*
 * Defines the session values at their start state (the Anvero edition, an empty account, empty
 * lists and passport) and the account split.
 */
#include "service/Varo_Session.h"

int edition = Edition::Anvero;
QString loginAccount;

QList<Carrier> carrierList;
QList<Customer> customerList;
QList<PrintTemplate> printTemplateList;
QList<EcommerceStore> storeList;
Passport passport;

QPair<QString, QString> splitAccount(const QString &account)
{
    // The last "@" wins: "ops@x@42" gives "ops@x" and "42".
    const int at = account.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return qMakePair(account, account);
    return qMakePair(account.left(at), account.mid(at + 1));
}
