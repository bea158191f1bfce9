#include "service/Varo_Session.h"

int edition = 1;
QString loginAccount;

QList<Carrier> carrierList;
QList<Customer> customerList;
QList<PrintTemplate> printTemplateList;
QList<EcommerceStore> storeList;
Passport passport;
