// How a filter's achieved stop-band attenuation and pass-band ripple stand against the targets
// asked for: which targets it misses by more than the designer lets pass, how far it lies from
// them, and the request raised by what a filter fell short. The design loop, the workspace's
// measurement, the search that meets the targets in a format and the export's warning all judge
// by these.
#pragma once

#include "engine/filter_spec.h"

namespace ondela {

// Whether an achieved value misses its target by more than the designer lets pass: more than 1 dB
// of stop-band attenuation short, or more than a tenth of the pass-band ripple over. A value that
// is not a number misses nothing.
inline bool AttenuationMissed(double target, double achieved) {
    return target - 1.0 > achieved;
}
inline bool RippleMissed(double target, double achieved) {
    return target / 10.0 + target < achieved;
}

// The targets a filter misses.
struct TargetMiss {
    bool attenuation = false;  // AttenuationMissed
    bool ripple = false;       // RippleMissed; never for a half band
    bool Any() const { return attenuation || ripple; }
};

// The targets of asked that the attenuation and ripple of achieved miss. A half band's ripple
// follows from its attenuation and is no target of its own: the type of achieved, the filter
// measured, tells a half band.
TargetMiss CompareWithTargets(const FilterSpec& asked, const FilterSpec& achieved);

// How far achieved lies from the targets of asked, to rank filters that miss them: the dB of
// attenuation short beyond the 1 dB let pass, plus ten times the dB of ripple over beyond the
// tenth let pass (a tenth of a dB of ripple weighs as one dB of attenuation; a half band's
// ripple does not count). 0 when both lie within what is let pass.
double TargetShortfall(const FilterSpec& asked, const FilterSpec& achieved);

// The request raised by what reached, a design of request (then rounded, say), fell short of the
// targets: the attenuation of request by the dB reached misses its target by plus margin dB, the
// ripple of request scaled down by the ratio reached exceeds its target by (not below
// kMinRipple). A target that reached meets, or a ripple reached that is no level, leaves that
// value of request as it is.
FilterSpec RaisedRequest(const FilterSpec& request, const FilterSpec& targets,
                         const FilterSpec& reached, double margin);

}  // namespace ondela
