/*
 * Reads weight and tolerance texts in the C locale and compares a parcel's weight with its
 * standard weight.
 */
#include "stations/Varo_WeightCheck.h"

#include <QLocale>
#include <QtGlobal>

#include <climits>
#include <cmath>

namespace Varo_WeightCheck {

namespace {

bool readNumber(const QString &text, double *value)
{
    QLocale c = QLocale::c();
    // With group separators rejected, a text such as "1,000" fails to read and gives 0.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *value = c.toDouble(text.trimmed(), &ok);
    return ok;
}

} // namespace

double weightFromText(const QString &text)
{
    double value = 0;
    if (!readNumber(text, &value) || !std::isfinite(value))
        return 0;
    return value;
}

int toleranceFromText(const QString &text)
{
    double value = 0;
    if (!readNumber(text, &value) || std::isnan(value))
        return 0;
    // The value is clamped before truncating: 3e9 becomes INT_MAX, and -2.9 becomes -2.
    const double whole = std::trunc(qBound(double(INT_MIN), value, double(INT_MAX)));
    return int(whole);
}

bool exceedsTolerance(double weight, double standardWeight, int tolerance)
{
    // The fraction is dropped after taking the absolute value, so a 5.9 g difference counts as 5
    // and does not exceed a tolerance of 5.
    const double wholeGrams = std::floor(std::fabs(weight - standardWeight));
    return wholeGrams > double(tolerance);
}

QString weightText(double grams)
{
    return QString::number(grams, 'f', 3);
}

} // namespace Varo_WeightCheck
