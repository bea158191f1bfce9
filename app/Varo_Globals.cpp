/*
 * Defines the shared run values; edition starts at 1, the others default-constructed.
 */
#include "app/Varo_Globals.h"

int edition = 1;
QString loginAccount;

QList<Carrier> carrierList;
QList<Customer> customerList;
QList<PrintTemplate> printTemplateList;
QList<EcommerceStore> storeList;
Passport passport;
