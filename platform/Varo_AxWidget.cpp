/*
 * Hosts a control by class id only when that id is listed in VARO_AX_CONTROLS, and otherwise hosts
 * nothing. Each dynamicCall on a hosted control is recorded with its signature and leading valid
 * arguments, logged by signature and answered with true; recordedCalls returns the calls in order.
 * Choosing a control clears the record, whether or not the choice succeeds.
 */
#include "platform/Varo_AxWidget.h"

#include <QRegularExpression>
#include <QtDebug>

Varo_AxWidget::Varo_AxWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{}

Varo_AxWidget::~Varo_AxWidget() = default;

QStringList Varo_AxWidget::installedControls()
{
    const QString listed = qEnvironmentVariable("VARO_AX_CONTROLS");
    QStringList ids;
    // Entries are trimmed and upper-cased and empty pieces dropped, e.g. " {ab-1} ;{CD-2}" gives
    // "{AB-1}" and "{CD-2}". The variable is read on every call, so a change takes effect at the
    // next setControl.
    for (const QString &id : listed.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        ids.append(id.trimmed().toUpper());
    return ids;
}

bool Varo_AxWidget::setControl(const QString &classId)
{
    m_calls.clear();
    // The comparison ignores case through upper-casing, but the id is stored as given.
    if (!installedControls().contains(classId.trimmed().toUpper())) {
        m_classId.clear();
        qWarning().noquote() << QStringLiteral("ActiveX control %1 is not installed").arg(classId);
        return false;
    }
    m_classId = classId;
    return true;
}

QString Varo_AxWidget::control() const
{
    return m_classId;
}

bool Varo_AxWidget::isNull() const
{
    return m_classId.isEmpty();
}

bool Varo_AxWidget::queryInterface(const QString &interfaceId) const
{
    // The stand-in implements whatever interface it is asked for.
    return !isNull() && !interfaceId.isEmpty();
}

QVariant Varo_AxWidget::dynamicCall(const char *signature, const QVariant &v1, const QVariant &v2, const QVariant &v3,
                                    const QVariant &v4, const QVariant &v5, const QVariant &v6, const QVariant &v7,
                                    const QVariant &v8)
{
    if (isNull())
        return QVariant();
    Varo_AxCall call;
    call.signature = QString::fromLatin1(signature);
    for (const QVariant *argument : {&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8}) {
        // Recording stops at the first invalid argument, so a valid argument after a gap is
        // dropped.
        if (!argument->isValid())
            break;
        call.arguments.append(*argument);
    }
    // The signature only: the arguments carry addresses and keys.
    qInfo().noquote() << QStringLiteral("ActiveX call %1").arg(call.signature);
    m_calls.append(call);
    return QVariant(true);
}

QList<Varo_AxCall> Varo_AxWidget::recordedCalls() const
{
    return m_calls;
}

void Varo_AxWidget::clearRecordedCalls()
{
    m_calls.clear();
}
