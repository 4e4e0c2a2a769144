/*
 * Fills the gaps in a filter specification in a fixed order: each missing value is tried from a
 * field reader, then from the stored preferences, then from a built-in default. The rate is
 * settled first, because the edge defaults and the readers from ShownFieldReaders judge edges
 * against s.fs at the moment they are called.
 */
#include "workspace/missing_entries.h"

#include <cstdint>
#include <string>

#include "engine/filter_limits.h"
#include "numbers/number_text.h"
#include "settings/preferences.h"
#include "settings/setting_keys.h"
#include "workspace/view_state.h"

namespace ondela {

FieldReaders ShownFieldReaders(const SpecEntries& shown, const FilterSpec& s) {
    FieldReaders r;
    // Each lambda holds references to shown and s, so both must outlive every call through the
    // returned readers.
    r.fs = [&shown] { return shown.fs; };
    r.type = [&shown] { return static_cast<int>(shown.type); };
    r.f1 = [&shown, &s] { return LimitEdge1(shown.f1, s.fs); };
    // Edge 2 is limited against edge 1 as already limited, so it is judged against the first edge
    // the field would show.
    r.f2 = [&shown, &s] { return LimitEdge2(shown.f2, LimitEdge1(shown.f1, s.fs), s.fs); };
    r.attenuation = [&shown] { return LimitAttenuation(shown.attenuation); };
    r.ripple = [&shown] { return LimitRipple(shown.ripple); };
    r.maxCoefs = [&shown] { return LimitMaxCoefs(shown.maxCoefs); };
    return r;
}

namespace {
constexpr double kMinShown = ViewState::kSmallestShown;  // smaller values leave a field empty
// A half band's attenuation when neither its description nor the settings give one.
constexpr double kDefaultHalfBandAttenuation = 60.0;
}  // namespace

void CompleteHalfBandAttenuation(FilterSpec& s, Preferences* prefs) {
    if (s.type != HalfBand || !(s.attenuation < kHalfBandMinAttenuation)) return;
    s.attenuation = kDefaultHalfBandAttenuation;
    if (prefs == nullptr || !prefs->IsOpen()) return;
    std::string text;
    prefs->GetString(setting::kAttenuation, text, "60");
    // When the stored text does not read as a number, the 60 dB default set above stays.
    if (const auto read = ReadDouble(text.c_str())) s.attenuation = read->value;
}

void CompleteSpec(FilterSpec& s, const FieldReaders& fields, Preferences* prefs) {
    auto storedDouble = [prefs](const char* name, double def) {
        // With prefs null the stored value reads 0, which fails every check below and falls
        // through to the default.
        return prefs ? prefs->GetDouble(name, def) : 0.0;
    };
    auto storedDword = [prefs](const char* name, uint32_t def) {
        return prefs ? static_cast<int>(prefs->GetUnsigned(name, def)) : 0;
    };

    // The negated comparison also treats NaN as missing, since any comparison with NaN is false.
    if (!(s.fs >= kMinShown)) {
        s.fs = fields.fs();
        if (!(s.fs >= kMinShown)) s.fs = storedDouble(setting::kSamplingFreq, 48000.0);
        if (!(s.fs >= kMinShown)) s.fs = 48000.0;
    }
    const double nyq = s.fs / 2.0;

    if (s.type <= 0) {
        s.type = static_cast<FilterType>(fields.type());
        if (s.type == 0) s.type = static_cast<FilterType>(storedDword(setting::kType, LowPass));
        if (s.type <= 0) s.type = LowPass;
    }
    if (!(s.f1 >= kMinShown)) {
        s.f1 = fields.f1();
        // With fs 48000, nyq is 24000 and the fallback edge 1 is 12000.
        if (!(s.f1 >= kMinShown)) s.f1 = storedDouble(setting::kEdgeFreq1, nyq / 2.0);
        if (!(s.f1 >= kMinShown)) s.f1 = nyq / 2.0;
        if (s.f1 >= nyq) s.f1 = nyq / 2.0;
    }
    if (!(s.f2 >= kMinShown)) {
        s.f2 = fields.f2();
        if (!(s.f2 >= kMinShown)) s.f2 = storedDouble(setting::kEdgeFreq2, 2.0 * nyq / 3.0);
        // With fs 48000 the fallback edge 2 is 16000.
        if (!(s.f2 > 0.0) || s.f2 >= nyq) s.f2 = 2.0 * nyq / 3.0;
        if (!(s.f2 > s.f1)) s.f2 = nyq + s.f1 / 2.0;
    }
    if (!(s.attenuation > 0.0)) {
        s.attenuation = fields.attenuation();
        if (!(s.attenuation > 0.0)) s.attenuation = storedDouble(setting::kAttenuation, 40.0);
        if (!(s.attenuation > 0.0)) s.attenuation = 40.0;
    }
    if (!(s.ripple > 0.0)) {
        s.ripple = fields.ripple();
        if (!(s.ripple > 0.0)) s.ripple = storedDouble(setting::kRipple, 0.4);
        if (!(s.ripple > 0.0)) s.ripple = 0.4;
    }
    // A count has no stored or built-in fallback: it stays whatever the field reader returns.
    if (s.maxCoefs <= 0) s.maxCoefs = fields.maxCoefs();
}

}  // namespace ondela
