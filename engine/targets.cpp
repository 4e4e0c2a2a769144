/*
 * Applies the tolerances of the header's two tests to a whole specification: a yes-or-no miss per
 * target, a weighted distance that ranks near misses, and a request raised by whatever was missed.
 */
#include "engine/targets.h"

#include <algorithm>

namespace ondela {

TargetMiss CompareWithTargets(const FilterSpec& asked, const FilterSpec& achieved) {
    TargetMiss miss;
    miss.attenuation = AttenuationMissed(asked.attenuation, achieved.attenuation);
    miss.ripple = achieved.type != HalfBand && RippleMissed(asked.ripple, achieved.ripple);
    return miss;
}

double TargetShortfall(const FilterSpec& asked, const FilterSpec& achieved) {
    // For a target of 60 dB and 57 achieved: 60 - 1 - 57 = 2. For a ripple of 0.1 asked and 0.13
    // reached, (0.13 - 0.11) * 10 = 0.2 is added.
    double miss = std::max(0.0, asked.attenuation - 1.0 - achieved.attenuation);
    if (achieved.type != HalfBand)
        miss += 10.0 * std::max(0.0, achieved.ripple - 1.1 * asked.ripple);
    return miss;
}

FilterSpec RaisedRequest(const FilterSpec& request, const FilterSpec& targets,
                         const FilterSpec& reached, double margin) {
    FilterSpec raised = request;
    const TargetMiss miss = CompareWithTargets(targets, reached);
    if (miss.attenuation) raised.attenuation += targets.attenuation - reached.attenuation + margin;
    if (miss.ripple && reached.ripple > 0.0) {
        // For a request of 0.1, a target of 0.1 and 0.2 reached, the new ripple is 0.1 * 0.1 / 0.2
        // = 0.05, unless that falls below kMinRipple.
        raised.ripple = std::max(kMinRipple, raised.ripple * targets.ripple / reached.ripple);
    }
    return raised;
}

}  // namespace ondela
