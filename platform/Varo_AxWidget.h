#pragma once
// Host of a COM/ActiveX control, called late-bound by method signature.
//
// This build has no ActiveX: the host holds a stand-in that accepts every
// call and records it (signature and arguments), so the printing paths that
// drive a control run and can be checked call by call. A control counts as
// installed when its class id is listed in the environment variable
// VARO_AX_CONTROLS (class ids separated by ';' or ','); none is by default.

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

struct Varo_AxCall
{
    QString signature;      // e.g. "PRINT_INITA(QVariant, QVariant, QVariant, QVariant, QVariant)"
    QVariantList arguments; // up to the first invalid argument
};

class Varo_AxWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Varo_AxWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Varo_AxWidget() override;

    // Loads the control with that class id; false, hosting nothing, when it is
    // not installed.
    bool setControl(const QString &classId);
    QString control() const;
    bool isNull() const;

    // Whether the hosted control answers for the interface id.
    bool queryInterface(const QString &interfaceId) const;

    // Calls the method; the arguments end at the first invalid one. Returns the
    // method's result, invalid when no control is hosted.
    QVariant dynamicCall(const char *signature, const QVariant &v1 = QVariant(), const QVariant &v2 = QVariant(),
                         const QVariant &v3 = QVariant(), const QVariant &v4 = QVariant(),
                         const QVariant &v5 = QVariant(), const QVariant &v6 = QVariant(),
                         const QVariant &v7 = QVariant(), const QVariant &v8 = QVariant());

    // The calls the stand-in control received, in order.
    QList<Varo_AxCall> recordedCalls() const;
    void clearRecordedCalls();

    // The class ids the environment declares installed.
    static QStringList installedControls();

private:
    QString m_classId;
    QList<Varo_AxCall> m_calls;
};
