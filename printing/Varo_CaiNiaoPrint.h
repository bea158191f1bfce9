#pragma once
// The CaiNiao waybill print control, hosted once per process and driven by
// its late-bound methods.

#include "platform/Varo_AxWidget.h"

#include <QList>
#include <QString>
#include <QVariant>

class Carrier;
class FreightOrder;

class Varo_CaiNiaoPrint : public Varo_AxWidget
{
    Q_OBJECT
public:
    static const QString classId;     // the control
    static const QString interfaceId; // what available() probes

    // The process-wide object, created on first use and never deleted.
    static Varo_CaiNiaoPrint *instance();

    // Loads the control and identifies the workstation to it.
    Varo_CaiNiaoPrint();
    ~Varo_CaiNiaoPrint() override;

    bool available() const;

    QVariant setPrintIdentity(const QString &appKey, const QString &sellerId);
    // Print area in millimetres; the control takes top, left, width, height.
    QVariant printInitA(int x, int y, int width, int height, const QString &jobName);
    QVariant setPrinterIndexA(const QVariant &printer);
    QVariant setPrintMode(const QString &mode, const QVariant &value);
    QVariant setPrintContent(const QVariant &name, const QVariant &value);
    QVariant setPrintStyleA(const QVariant &name, const QString &style, const QVariant &value);
    QVariant print();

    // Fills in and prints one waybill of the order on the named printer. An
    // empty code is taken from the order's carrier in the carrier list ("sysCarrier"
    // "taobaoCode"); with no code at all nothing is sent.
    void printWaybill(const FreightOrder &order, const QString &printerName, const QString &code,
                      const QList<Carrier> &carriers);
};
