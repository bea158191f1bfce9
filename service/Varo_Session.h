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

// The edition (customer variant) chosen on the command line at start-up,
// one of the numbers below. Written once by main before the first window.
extern int edition;

// The editions by number.
namespace Edition {
enum : int {
    Custom = 0, // endpoint and keys from the command line
    Anvero = 1, // the default
    Castova = 2,
    Belmira = 3,
    Duranza = 4,
    Elskar = 5,
    Last = Elskar,
};
} // namespace Edition

// What the editions differ in, asked by name where more than one window
// depends on it.

// Windows full screen without a frame; the title bar carries minimise,
// back and close buttons in its place.
inline bool isFullScreenEdition()
{
    return edition == Edition::Duranza;
}

// The lists' batch filter is typed into a field; no batch list is loaded.
inline bool typesBatchNumber()
{
    return edition == Edition::Duranza;
}

// The outbound list offers the e-commerce stores as a filter.
inline bool choosesStore()
{
    return edition == Edition::Belmira;
}

// The waybill list leaves out the shop, storeroom and platform-order columns.
inline bool isNarrowWaybillList()
{
    return edition == Edition::Duranza;
}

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
