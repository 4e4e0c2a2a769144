/*
 * Implements the ViewState operations on top of NiceCeil. ResetRange, RoundRange and CapMaxima
 * change both scales at once, while FitRangeToRate and the typed-value helpers act on the scale
 * shown. FitRangeToRate calls FitUpperLimit and then PlaceCursor, so the cursor follows a
 * pulled-back range.
 */
#include "workspace/view_state.h"

#include <algorithm>

#include "workspace/display_numbers.h"

namespace ondela {

double ViewState::CursorForFilter(const FilterSpec& spec) {
    if (HasTwoEdges(spec.type)) return (spec.f1 + spec.f2) / 2.0;
    // A lowpass with f1 = 0 and f2 = 5000 puts the cursor at 5000.
    return spec.f1 > 0.0 ? spec.f1 : spec.f2;
}

double ViewState::LinearCap() const {
    return NiceCeil(nyquist);
}

double ViewState::LogCap() const {
    return NiceCeil(2.0 * nyquist);
}

void ViewState::ResetRange() {
    linFMax = LinearCap();
    linFMin = 0.0;
    logFMax = LogCap();
    logFMin = LogMinFor(logFMax);
}

bool ViewState::KeepsRange(bool rateChanged) const {
    // The limits are checked against nyquist, not the rounded caps. At nyquist 24000 the reset
    // limit is 30000, which exceeds 24000, so it is not kept.
    return keepLimits && !rateChanged && linFMax <= nyquist && logFMax <= 2.0 * nyquist;
}

void ViewState::RoundRange() {
    linFMax = NiceCeil(linFMax);
    logFMax = NiceCeil(logFMax);
    linFMin = NiceCeil(linFMin);
    logFMin = NiceCeil(logFMin);
}

void ViewState::CapMaxima() {
    linFMax = std::min(linFMax, LinearCap());
    logFMax = std::min(logFMax, LogCap());
}

bool ViewState::FollowLogMax() {
    const double min = LogMinFor(logFMax);
    if (logFMin == min) return false;
    logFMin = min;
    return true;
}

bool ViewState::FitUpperLimit(double& fitted) const {
    // The negated comparisons also return false when a value is NaN.
    if (!(nyquist > 0.0)) return false;
    if (logScale) {
        if (!(2.0 * nyquist < logFMax)) return false;
        fitted = LogCap();
    } else {
        if (!(linFMax > nyquist)) return false;
        fitted = LinearCap();
    }
    return true;
}

bool ViewState::FitRangeToRate() {
    double fitted;
    // A cap equal to the current limit changes nothing and returns false.
    if (!FitUpperLimit(fitted) || fitted == UpperLimit()) return false;
    SetUpperLimit(fitted);
    if (logScale) FollowLogMax();
    PlaceCursor(cursorHz);
    return true;
}

double ViewState::TypedLinearMin(double hz) const {
    // With linFMax 20000, a typed 15 is below 20, so it reads 0.
    return hz < kSmallestShown || hz < linFMax / 1000.0 ? 0.0 : hz;
}

double ViewState::TypedUpperLimit(double hz) {
    return std::max(hz, kLowestUpperLimit);
}

double ViewState::CursorWithinRate(double hz, double fs) {
    double v = std::max(hz, 0.0);
    if (fs > 0.0 && v > fs / 2.0) v = fs / 2.0;
    return v;
}

double ViewState::CursorWithinRange(double hz) const {
    return std::max(std::max(hz, 0.0), LowerLimit());
}

bool ViewState::PlaceCursor(double hz) {
    const double lower = LowerLimit();
    // A NaN fails this test, so the cursor goes to the lower limit.
    const bool within = hz >= lower;
    cursorHz = within ? hz : lower;
    return within;
}

}  // namespace ondela
