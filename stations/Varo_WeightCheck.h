#pragma once
// Weights of the weighing station, in grams. Texts are read in the C locale
// whatever the workstation's language, and nothing here can overflow: the
// comparison runs in double, the tolerance is clamped into its int.

#include <QString>

namespace Varo_WeightCheck {

// The weight typed from the scale; 0 when the text is not a finite number.
double weightFromText(const QString &text);

// The warehouse's tolerance setting: the text read as a number, its fraction
// dropped, clamped to the int range; 0 when it is not a number.
int toleranceFromText(const QString &text);

// Whether the parcel's whole-gram difference from the standard weight, lighter
// or heavier alike, is above the tolerance.
bool exceedsTolerance(double weight, double standardWeight, int tolerance);

// A weight as the station shows it: three decimals.
QString weightText(double grams);

} // namespace Varo_WeightCheck
