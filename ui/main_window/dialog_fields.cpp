// The specification fields of the main window: how each value is shown, read back and
// corrected, how the filter-type radios reconfigure the fields, the display limits of both
// frequency scales, the spin controls and the cursor field. Fields never refuse input: what is
// no number reads as 0, and every read writes its corrected value back into the field.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/filter_limits.h"
#include "numbers/frequency_text.h"
#include "numbers/number_text.h"
#include "settings/preferences.h"
#include "settings/setting_keys.h"
#include "ui/main_window/control_ids.h"
#include "ui/main_window/main_window_presenter.h"
#include "ui/plot/response_plot.h"
#include "workspace/design_session.h"
#include "workspace/display_numbers.h"
#include "workspace/field_entries.h"
#include "workspace/missing_entries.h"

namespace ondela {

namespace {

// Also the floor of the log-scale lower limit and the threshold below which edge 2 is cleared.
constexpr double kMinShown = ViewState::kSmallestShown;  // smaller values leave a field empty

// The signed integer that the whole text spells (spaces around it allowed); 0 when it spells
// none. Values beyond the 32-bit range saturate.
int WholeInteger(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    // A sign alone, or text whose first non-blank character is not a digit or sign, spells no
    // integer and reads as 0.
    if (*p < '0' || *p > '9') return 0;
    while (*p >= '0' && *p <= '9') ++p;
    const char* end = p;
    while (*p == ' ' || *p == '\t') ++p;
    // Anything after the digits and trailing blanks rejects the whole text, so '1.5' or '64 taps'
    // reads as 0 rather than 1 or 64.
    if (*p != '\0') return 0;
    errno = 0;
    // Only the sign and digits reach strtoll, and errno is cleared first so an ERANGE left over
    // from an earlier call cannot be taken for an overflow here.
    const long long v = std::strtoll(std::string(start, end).c_str(), nullptr, 10);
    // Overflow in either direction, or a value above INT_MAX, saturates by sign: '3000000000'
    // gives INT_MAX, while '-3000000000' fits in long long and reaches the next line, which gives
    // INT_MIN.
    if (errno == ERANGE || v > INT_MAX) return *start == '-' ? INT_MIN : INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A sampling frequency from which half can be taken for the display limits.
bool UsableRate(double hz) {
    // Rejects NaN, infinities, zero and negatives alike.
    return std::isfinite(hz) && hz > 0.0;
}

}  // namespace

// Returns the raw parsed text with no limit applied; callers correct the value and decide whether
// to write it back.
double MainWindowPresenter::ReadField(int id) const {
    return ParseFrequency(m_controls.GetText(id).c_str());
}

// Falls back to LowPass when nothing is stored, and to 0 when no preferences store is open.
int MainWindowPresenter::StoredType() {
    Preferences* prefs = m_ws.m_prefs;
    if (!prefs || !prefs->IsOpen()) return 0;
    return static_cast<int>(prefs->GetUnsigned(setting::kType, LowPass));
}

// ---- single fields ----

void MainWindowPresenter::ShowSamplingFreq(double hz) {
    // A rate whose magnitude is below kMinShown, including the 0 read from unparsable text, leaves
    // the field empty instead of showing 0.
    m_controls.SetText(ctl::kSamplingFreq,
                       std::fabs(hz) < kMinShown ? std::string() : FormatFreqField(hz));
}

void MainWindowPresenter::ShowEdgeFreq1(double hz) {
    // An empty result from ShownEdge1 clears the field; the edge is judged against the current
    // request's sampling rate, not the rate in the field.
    const auto v = ShownEdge1(hz, m_ws.Current().request.fs);
    m_controls.SetText(ctl::kEdgeFreq1, v ? FormatFreqField(*v) : std::string());
}

void MainWindowPresenter::ShowEdgeFreq2(double hz) {
    // Edge 2 follows the type stored in preferences, not the checked radio, so SelectFilterType
    // stores the new type before it calls here.
    const int stored = StoredType();
    if (!HasTwoEdges(stored)) hz = 0.0;
    // Written as a negated comparison so that NaN clears the field too.
    if (!(hz >= kMinShown)) {
        // The value being cleared is kept in m_lastF2, so switching back to a band type can
        // restore it.
        const double was = ReadField(ctl::kEdgeFreq2);
        m_controls.SetText(ctl::kEdgeFreq2, std::string());
        if (was > 0.0) m_lastF2 = was;
        return;
    }
    // ReadEdgeFreq1 may rewrite edge 1's field; edge 2 is then shown relative to the corrected
    // edge 1.
    const double f1 = ReadEdgeFreq1();
    m_controls.SetText(ctl::kEdgeFreq2,
                       FormatFreqField(*ShownEdge2(hz, f1, m_ws.Current().request.fs)));
    m_lastF2 = hz;
}

void MainWindowPresenter::ShowAttenuation(double db) {
    // Every shown attenuation is limited first; 80 appears as '80 dB'.
    m_controls.SetText(ctl::kAttenuation, FormatText("%g dB", LimitAttenuation(db)));
}

void MainWindowPresenter::ShowRipple(double db) {
    // Windows without a ripple field ignore the call, so callers need not check.
    if (!m_controls.HasControl(ctl::kRipple)) return;
    m_controls.SetText(ctl::kRipple, FormatText("%g dB", LimitRipple(db)));
}

double MainWindowPresenter::ReadEdgeFreq1() {
    // Only a value changed by the limit is written back; an unchanged field keeps the user's own
    // formatting.
    const double typed = ReadField(ctl::kEdgeFreq1);
    const double v = LimitEdge1(typed, m_ws.Current().request.fs);
    if (v != typed) ShowEdgeFreq1(v);
    return v;
}

double MainWindowPresenter::ReadEdgeFreq2() {
    const double f1 = ReadEdgeFreq1();
    const double typed = ReadField(ctl::kEdgeFreq2);
    const double v = LimitEdge2(typed, f1, m_ws.Current().request.fs);
    // A corrected value of 0 is not written back, so the typed text stays in the field.
    if (v != typed && v != 0.0) m_controls.SetText(ctl::kEdgeFreq2, FormatFreqField(v));
    return v;
}

double MainWindowPresenter::ReadAttenuation() {
    // The value is always written back, even when unchanged, so the field always shows the
    // normalized form with its dB unit.
    const double v = LimitAttenuation(ReadField(ctl::kAttenuation));
    ShowAttenuation(v);
    return v;
}

double MainWindowPresenter::ReadRipple() {
    // Without a ripple field the ripple reads as 0.
    if (!m_controls.HasControl(ctl::kRipple)) return 0.0;
    const double v = LimitRipple(ReadField(ctl::kRipple));
    ShowRipple(v);
    return v;
}

int MainWindowPresenter::ReadMaxCoefs() {
    // Non-integer text reads as 0 before the limit, and any corrected value replaces the field's
    // text.
    const int typed = WholeInteger(m_controls.GetText(ctl::kMaxCoefs));
    const int v = LimitMaxCoefs(typed);
    if (v != typed) m_controls.SetText(ctl::kMaxCoefs, FormatText("%d", v));
    return v;
}

// ---- filter type ----

void MainWindowPresenter::SelectFilterType(int type) {
    // 0 means no radio is checked, and all fields are left as they are.
    if (type == 0) return;
    // Every radio is unchecked first; the switch below checks only the chosen one.
    for (int id : {ctl::kLowPass, ctl::kHighPass, ctl::kBandPass, ctl::kBandStop, ctl::kHalfBand}) {
        m_controls.SetChecked(id, false);
    }
    // The rate is taken from the field as typed now, not from the request, so the Nyquist bound
    // and the half-band edge use it.
    const double fsTyped = ReadField(ctl::kSamplingFreq);
    ShowSamplingFreq(fsTyped);
    const double nyq = fsTyped / 2.0;
    // These reads write corrected edges and attenuation back into their fields before the switch
    // changes which fields are enabled.
    const double f1 = ReadEdgeFreq1();
    const double f2 = ReadEdgeFreq2();
    const double a = ReadAttenuation();
    // The type is stored before the switch, because ShowEdgeFreq2 decides from the stored type
    // whether edge 2 is kept.
    if (m_ws.m_prefs && m_ws.m_prefs->IsOpen()) {
        m_ws.m_prefs->SetUnsigned(setting::kType, static_cast<uint32_t>(type));
    }

    switch (type) {
        case LowPass:
        case HighPass:
            m_controls.SetChecked(type == LowPass ? ctl::kLowPass : ctl::kHighPass, true);
            // With one edge, the edge 2 field is cleared, and its last value is remembered in
            // m_lastF2.
            ShowEdgeFreq2(0.0);
            m_controls.SetEnabled(ctl::kEdgeFreq1, true);
            m_controls.SetEnabled(ctl::kRipple, true);
            m_controls.SetEnabled(ctl::kEdgeFreq2, false);
            break;
        case BandPass:
        case BandStop:
            m_controls.SetChecked(type == BandPass ? ctl::kBandPass : ctl::kBandStop, true);
            m_controls.SetEnabled(ctl::kEdgeFreq1, true);
            m_controls.SetEnabled(ctl::kEdgeFreq2, true);
            m_controls.SetEnabled(ctl::kRipple, true);
            // An edge 2 that is missing or not above edge 1 becomes the remembered one if that
            // lies above edge 1, otherwise the midpoint to Nyquist: with fs 48000 and f1 6000,
            // 6000 + (24000 - 6000) / 2 = 15000.
            if (f2 <= f1) {
                ShowEdgeFreq2(f1 < m_lastF2 ? m_lastF2 : f1 + (nyq - f1) / 2.0);
            } else if (f2 > nyq) {
                ShowEdgeFreq2(nyq);
            }
            break;
        case HalfBand:
            m_controls.SetChecked(ctl::kHalfBand, true);
            ShowEdgeFreq2(0.0);
            // The half-band edge is derived from the typed rate and the ripple is fixed; both
            // fields are then disabled.
            ShowEdgeFreq1(HalfBandEdge(fsTyped));
            ShowRipple(kHalfBandRipple);
            // Attenuation is raised to the half-band minimum, but a higher typed value is kept.
            if (a < kHalfBandMinAttenuation) ShowAttenuation(kHalfBandMinAttenuation);
            m_controls.SetEnabled(ctl::kEdgeFreq1, false);
            m_controls.SetEnabled(ctl::kEdgeFreq2, false);
            m_controls.SetEnabled(ctl::kRipple, false);
            break;
        default:
            break;
    }
}

// Returns the type of the first checked radio in this order, or 0 when none is checked.
int MainWindowPresenter::CheckedType() const {
    for (const auto& [id, type] : {std::pair{ctl::kLowPass, LowPass},
                                   {ctl::kHighPass, HighPass},
                                   {ctl::kBandPass, BandPass},
                                   {ctl::kBandStop, BandStop},
                                   {ctl::kHalfBand, HalfBand}}) {
        if (m_controls.IsChecked(id)) return type;
    }
    return 0;
}

int MainWindowPresenter::ReadFilterType() {
    const int type = CheckedType();
    // Reapplying the checked type rewrites its dependent fields, so reading the type also
    // normalizes the edges and attenuation.
    SelectFilterType(type);
    return type;
}

// ---- the whole specification ----

SpecEntries MainWindowPresenter::FieldsNow() const {
    // Collects the raw typed values without correcting them or writing any field back.
    SpecEntries typed;
    typed.fs = ReadField(ctl::kSamplingFreq);
    typed.type = static_cast<FilterType>(CheckedType());
    typed.f1 = ReadField(ctl::kEdgeFreq1);
    typed.f2 = ReadField(ctl::kEdgeFreq2);
    typed.attenuation = ReadField(ctl::kAttenuation);
    typed.ripple = m_controls.HasControl(ctl::kRipple) ? ReadField(ctl::kRipple) : 0.0;
    typed.maxCoefs = WholeInteger(m_controls.GetText(ctl::kMaxCoefs));
    return typed;
}

void MainWindowPresenter::RefreshFields() {
    // The raw fields go to the session, which fits its request to them; the fitted request is then
    // written back into every field.
    m_ws.SetFieldsShown(FieldsNow());
    m_ws.FitRequestToFields();
    ShowRequest();
}

void MainWindowPresenter::ShowRequest() {
    const FilterSpec& s = m_ws.Current().request;
    ShowSamplingFreq(s.fs);
    ShowAttenuation(s.attenuation);
    ShowRipple(s.ripple);
    // The field shows the limited count, while the request keeps its own value.
    m_controls.SetText(ctl::kMaxCoefs, FormatText("%d", LimitMaxCoefs(s.maxCoefs)));
    // The type is applied before the edges are shown, because SelectFilterType rewrites the edge
    // fields and stores the type that ShowEdgeFreq2 consults; the request's edges then replace
    // what it wrote.
    SelectFilterType(s.type);
    ShowEdgeFreq1(s.f1);
    ShowEdgeFreq2(s.f2);

    const ViewState& view = m_ws.m_view;
    // Upper limit first: in the log scale the lower limit is derived from logFMax.
    ShowFreqMax(view.UpperLimit());
    ShowFreqMin(view.LowerLimit());
    ShowFormat();
    ShowCursorFreq(view.cursorHz);
    // Reset so a band type selected later does not restore an edge 2 from before this request.
    m_lastF2 = 0.0;
}

// Returns a bit mask of what changed (1 rate, 2 edge 1, 4 edge 2) or -1 when the session rejects
// the spec; changing only edge 1 gives 2.
int MainWindowPresenter::ReadSpecFields() {
    FilterSpec s = m_ws.Current().request;
    int mask = 0;
    // The rate comes first: the type's edges are judged against the rate typed now, not the
    // rate of the previous design.
    const double fs = ReadField(ctl::kSamplingFreq);
    ShowSamplingFreq(fs);
    if (fs != s.fs) mask |= 1;
    s.fs = fs;
    // The rate is stored in the request and the view before the type is read, since the edge
    // limits read Current().request.fs.
    m_ws.SetRequest(s);
    m_ws.m_view.SetRate(fs);

    s.type = static_cast<FilterType>(ReadFilterType());
    s.maxCoefs = ReadMaxCoefs();

    // For half-band, edge 1 follows the rate and its field is not read.
    const double f1 = s.type == HalfBand ? HalfBandEdge(fs) : ReadEdgeFreq1();
    if (f1 != s.f1) mask |= 2;
    s.f1 = f1;
    // One-edge types keep the request's previous f2 and add nothing to the mask.
    if (HasTwoEdges(s.type)) {
        const double f2 = ReadEdgeFreq2();
        if (f2 != s.f2) mask |= 4;
        s.f2 = f2;
    }
    s.ripple = ReadRipple();
    s.attenuation = ReadAttenuation();

    // The spec is stored even when invalid; only the cursor read and the field rewrites below are
    // skipped.
    const int valid = m_ws.ValidateSpec(s);
    m_ws.SetRequest(s);
    if (valid == -1) return -1;
    m_ws.m_view.cursorHz = ReadCursorField();

    m_controls.SetText(ctl::kMaxCoefs, FormatText("%d", LimitMaxCoefs(s.maxCoefs)));
    ShowEdgeFreq1(s.f1);
    if (HasTwoEdges(s.type)) ShowEdgeFreq2(s.f2);
    ShowRipple(s.ripple);
    ShowAttenuation(s.attenuation);
    return mask;
}

// ---- display limits ----

void MainWindowPresenter::ShowFreqText(int id, double hz) {
    // Below 1000 the value shows in Hz, otherwise in kHz, with up to four significant digits: 1500
    // shows as '1.5 kHz'.
    m_controls.SetText(
        id, hz < 1000.0 ? FormatText("%1.4g Hz", hz) : FormatText("%1.4g kHz", hz / 1000.0));
}

void MainWindowPresenter::CapDisplayMaxima() {
    ViewState& view = m_ws.m_view;
    // A Nyquist that is not usable is taken from the request's rate; if that fails too, both fall
    // back to a 48000 Hz rate with a 24000 Hz Nyquist before the maxima are capped.
    if (!UsableRate(view.nyquist)) view.SetRate(m_ws.Current().request.fs);
    if (!UsableRate(view.nyquist)) {
        view.nyquist = 24000.0;
        FilterSpec request = m_ws.Current().request;
        request.fs = 48000.0;
        m_ws.SetRequest(request);
    }
    view.CapMaxima();
}

// In the linear scale a negative value clamps to 0; in the log scale the argument is ignored and
// the lower limit is derived from logFMax.
void MainWindowPresenter::ShowFreqMin(double hz) {
    CapDisplayMaxima();
    ViewState& view = m_ws.m_view;
    if (!view.logScale) {
        view.linFMin = hz < 0.0 ? 0.0 : hz;
        ShowFreqText(ctl::kFreqMin, view.linFMin);
        return;
    }
    double v = ViewState::LogMinFor(view.logFMax);
    // A derived minimum too small to show is raised to kMinShown, and logFMax is reset to 0.1.
    if (v < kMinShown) {
        v = kMinShown;
        view.logFMax = 0.1;
    }
    view.logFMin = v;
    ShowFreqText(ctl::kFreqMin, v);
}

void MainWindowPresenter::ShowFreqMax(double hz) {
    CapDisplayMaxima();
    ViewState& view = m_ws.m_view;
    if (!view.logScale) {
        view.linFMax = std::min(hz, view.LinearCap());
        ShowFreqText(ctl::kFreqMax, view.linFMax);
        return;
    }
    view.logFMax = std::min(hz, view.LogCap());
    // When FollowLogMax returns true, the lower limit field is rewritten to match.
    if (view.FollowLogMax()) ShowFreqMin(view.logFMin);
    ShowFreqText(ctl::kFreqMax, view.logFMax);
}

double MainWindowPresenter::ReadFreqMin() {
    CapDisplayMaxima();
    ViewState& view = m_ws.m_view;
    double x = ReadField(ctl::kFreqMin);
    if (!view.logScale) {
        x = view.TypedLinearMin(x);
        // A lower limit at or above the upper one would reverse the axis: the previous one
        // stays, or the axis starts at zero.
        if (x >= view.linFMax) x = view.linFMin < view.linFMax ? view.linFMin : 0.0;
        view.linFMin = x;
    } else {
        // A typed log-scale lower limit is never kept: it only decides whether logFMax resets to
        // 0.1, and the lower limit is then derived from logFMax.
        if (x < kMinShown) view.logFMax = 0.1;
        x = ViewState::LogMinFor(view.logFMax);
        view.logFMin = x;
    }
    ShowFreqMin(x);
    return x;
}

double MainWindowPresenter::ReadFreqMax() {
    CapDisplayMaxima();
    ViewState& view = m_ws.m_view;
    // The limited typed value is returned even when the linear scale declines it.
    const double x = ViewState::TypedUpperLimit(ReadField(ctl::kFreqMax));
    if (!view.logScale) {
        // An upper limit at or below the lower one leaves the previous upper limit.
        if (x > view.linFMin) view.linFMax = x;
    } else {
        view.logFMax = x;
        if (view.FollowLogMax()) ShowFreqMin(view.logFMin);
    }
    return x;
}

void MainWindowPresenter::SwitchFreqScale(bool toLog) {
    CapDisplayMaxima();
    ViewState& view = m_ws.m_view;
    // Switching to the current scale does nothing.
    if (toLog == view.logScale) return;
    // Both limits are read in the old scale before the flag flips, so limits typed but not yet
    // applied are kept.
    ReadFreqMin();
    ReadFreqMax();
    view.logScale = toLog;
    if (m_ws.m_prefs && m_ws.m_prefs->IsOpen())
        m_ws.m_prefs->SetUnsigned(setting::kLogFreqScale, toLog);
    ShowFreqMax(view.UpperLimit());
    ShowFreqMin(view.LowerLimit());
    // The cursor's column depends on the scale, so it is placed again.
    PlaceCursorAt(view.cursorHz);
}

// ---- spins ----

void MainWindowPresenter::OnSpin(int id, bool up) {
    ViewState& view = m_ws.m_view;
    if (id == ctl::kFreqMinSpin) {
        // The lower spin does nothing in the log scale, where the lower limit follows the upper
        // one.
        if (view.logScale) return;
        // A hundredth of the power of ten nearest linFMax: linFMax 20000 gives log10 4.3, rounded
        // to 4, so each press moves 10000 / 100 = 100 Hz.
        const double step =
            view.linFMax > 0.0 ? std::pow(10.0, std::round(std::log10(view.linFMax))) / 100.0 : 1.0;
        const double v = std::max(view.linFMin + (up ? step : -step), 0.0);
        // f. min stays below f. max: a step that would reach it is not taken.
        if (v >= view.linFMax) return;
        view.linFMin = v;
        ShowFreqMin(v);
    } else if (id == ctl::kFreqMaxSpin) {
        const bool log = view.logScale;
        const double cap = log ? view.LogCap() : view.LinearCap();
        const double cur = view.UpperLimit();
        // Up takes the next NiceStep, capped at the scale's maximum; down steps from the value
        // rounded up by NiceCeil and is passed through TypedUpperLimit.
        const double v = up ? std::min(NiceStep(true, cur), cap)
                            : ViewState::TypedUpperLimit(NiceStep(false, NiceCeil(cur)));
        // f. max stays above f. min (in the log scale f. min follows it at a thousandth): a
        // step that would reach f. min is not taken.
        if (!log && v <= view.linFMin) return;
        view.SetUpperLimit(v);
        ShowFreqMax(v);
        if (log) {
            view.FollowLogMax();
            ShowFreqMin(view.logFMin);
        }
    } else if (id == ctl::kCursorSpin) {
        const double v = ReadCursorField();
        double next = 0.0;
        // Below 0.99 Hz the cursor jumps between 0 and 1 Hz.
        if (v < 0.99) {
            next = up ? 1.0 : 0.0;
        } else {
            const double r = RoundDisplay(v);
            // The step is a hundredth of the rounded value, at least 0.1 and rounded up by
            // NiceCeil, and the result stays between 0 and Nyquist.
            const double step = NiceCeil(std::max(r / 100.0, 0.1));
            next = std::max(std::min(up ? r + step : r - step, view.nyquist), 0.0);
        }
        view.cursorHz = next;
        ShowCursorFreq(next);
        PlaceCursorAt(next);
        // The cursor branch places the cursor itself and returns before the common repaint.
        return;
    } else {
        return;
    }
    PlaceCursorAt(view.cursorHz);
    Repaint();
}

// ---- cursor field and coefficient format ----

void MainWindowPresenter::SetCursorFreq(double hz) {
    ShowCursorFreq(hz);
    PlaceCursorAt(hz);
}

void MainWindowPresenter::ShowCursorFreq(double hz) {
    // The range-checked value is also stored as the cursor frequency, so field and view agree.
    const double v = m_ws.m_view.CursorWithinRange(hz);
    m_ws.m_view.cursorHz = v;
    m_controls.SetText(ctl::kCursorField, FormatFreqField(v));
    Repaint();
}

double MainWindowPresenter::ReadCursorField() {
    // Clamped against the request's rate, then raised to at least the lower display limit;
    // ReadFreqMin also rewrites that field.
    double v = ViewState::CursorWithinRate(ReadField(ctl::kCursorField), m_ws.Current().request.fs);
    v = std::max(v, ReadFreqMin());
    ShowCursorFreq(v);
    return v;
}

void MainWindowPresenter::SelectCoefFormat(int format) {
    m_ws.SelectFormat(static_cast<CoefFormat>(format));
    ShowFormat();
}

void MainWindowPresenter::ShowFormat() {
    const int format = m_ws.Current().format;
    // Formats outside FLT64 to INT16 leave the radios unchanged; format k maps to control kFloat64
    // + k.
    if (format >= FLT64 && format <= INT16) {
        for (int k = FLT64; k <= INT16; ++k) m_controls.SetChecked(ctl::kFloat64 + k, k == format);
    }
}

}  // namespace ondela
