#pragma once
// The session: process-wide values shared by the windows of one run. They
// hold their start values before main runs and live until the process ends.
// Below the windows, so widgets, printing and the stations read them without
// reaching into app/.

#include <QList>
#include <QPair>
#include <QString>

#include "service/records/Carrier.h"
#include "service/records/Customer.h"
#include "service/records/EcommerceStore.h"
#include "service/records/Passport.h"
#include "service/records/PrintTemplate.h"

// The edition (customer variant) chosen on the command line at start-up:
// 0 custom endpoint from the command line, 1 ANVERO (default), 2 CASTOVA,
// 3 BELMIRA, 4 DURANZA, 5 ELSKAR. Written once by main before the first window.
extern int edition;

// The account as the operator typed it at login; shown in the title bar.
extern QString loginAccount;

// Session lists filled at login, in the order the service returned them,
// and the login result (its "id" is the session id).
extern QList<Carrier> carrierList;
extern QList<Customer> customerList;
extern QList<PrintTemplate> printTemplateList;
extern QList<EcommerceStore> storeList;
extern Passport passport;

// User name and tenant id of an account text, split at its last "@";
// without any "@" both are the whole text.
QPair<QString, QString> splitAccount(const QString &account);
