#pragma once
// Length comparisons of the cutting model: two lengths are equal when they
// differ by no more than half the step of the length unit.
#include "domains/unit_formats.h"

namespace qz::cutting {

// The step s of the length unit, metres.
inline double lengthStep() { return domains::LinearUnits::instance().length.step; }
// The tolerance ε = s / 2.
inline double lengthTolerance() { return lengthStep() * 0.5; }
// x differs from 0 by more than the tolerance (and is positive).
inline bool isPositiveLength(double x) { return x > lengthTolerance(); }
// a exceeds b by more than the tolerance.
inline bool exceeds(double a, double b) { return a - b > lengthTolerance(); }
inline bool lengthsEqual(double a, double b) { return domains::LinearUnits::instance().equals(a, b); }
// x when it is above 0, else 0.
inline double nonNegative(double x) { return x > 0 ? x : 0; }

}  // namespace qz::cutting
