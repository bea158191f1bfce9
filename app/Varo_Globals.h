#pragma once
// Process-wide values shared by the windows of one run. They hold their start
// values before main runs and live until the process ends.

#include <QString>

// The edition (customer variant) chosen on the command line at start-up:
// 0 custom endpoint from the command line, 1 ANVERO (default), 2 CASTOVA,
// 3 BELMIRA, 4 DURANZA, 5 ELSKAR. Written once by main before the first window.
extern int edition;

// The account as the operator typed it at login; shown in the title bar.
extern QString loginAccount;

// Session lists filled at login (carriers, customers, print templates, stores)
// and the login result `passport` are declared here once their record classes
// are in the library:
//   extern QList<Carrier> carrierList;
//   extern QList<Customer> customerList;
//   extern QList<PrintTemplate> printTemplateList;
//   extern QList<EcommerceStore> storeList;
//   extern Passport passport;
