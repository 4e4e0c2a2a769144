// How achieved values stand against the targets: which are missed, how far a filter lies from
// them, and the request raised by what it fell short. Each row's outcome is worked out by hand
// from the designer's tolerances: 1 dB of attenuation short and a tenth of the ripple over pass.
#include "engine/targets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ondela {
namespace {

TEST(TargetsTest, MissShortfallAndRaisedRequest) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        FilterType type;
        double targetAttenuation, targetRipple;
        double attenuation, ripple;  // achieved
        bool attenuationMissed, rippleMissed;
        double shortfall;
        double raisedAttenuation, raisedRipple;  // margin 0.5 dB
    };
    const Case cases[] = {
        {"within both", LowPass, 60.0, 0.4, 59.5, 0.43, false, false, 0.0, 60.0, 0.4},
        // 60 - 1 - 58.9 = 0.1 dB short; raised by 60 - 58.9 + 0.5.
        {"stop band short", LowPass, 60.0, 0.4, 58.9, 0.43, true, false, 0.1, 61.6, 0.4},
        // 10 * (0.45 - 0.44); the ripple asked for scaled by 0.4 / 0.45.
        {"ripple over", BandStop, 60.0, 0.4, 59.5, 0.45, false, true, 0.1, 60.0, 0.4 * 0.4 / 0.45},
        // 9 + 10 * (1.0 - 0.44) = 14.6; 60 + 10 + 0.5; 0.4 * 0.4 / 1.0.
        {"both", HighPass, 60.0, 0.4, 50.0, 1.0, true, true, 14.6, 70.5, 0.16},
        // A half band's ripple is no target: it neither misses nor counts in the shortfall.
        {"half band ripple", HalfBand, 60.0, 0.001, 59.5, 3.0, false, false, 0.0, 60.0, 0.001},
        {"half band short", HalfBand, 60.0, 0.001, 58.0, 3.0, true, false, 1.0, 62.5, 0.001},
        // 0.002 * 0.002 / 1.0 lies below the least ripple a request may ask for, 0.001 dB.
        {"least ripple", LowPass, 60.0, 0.002, 59.5, 1.0, false, true, 10.0 * (1.0 - 0.0022), 60.0,
         0.001},
        // Values not measured miss nothing.
        {"not measured", LowPass, 60.0, 0.4, nan, nan, false, false, 0.0, 60.0, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterSpec asked;
        asked.type = c.type;
        asked.attenuation = c.targetAttenuation;
        asked.ripple = c.targetRipple;
        FilterSpec achieved = asked;
        achieved.attenuation = c.attenuation;
        achieved.ripple = c.ripple;

        const TargetMiss miss = CompareWithTargets(asked, achieved);
        EXPECT_EQ(miss.attenuation, c.attenuationMissed);
        EXPECT_EQ(miss.ripple, c.rippleMissed);
        EXPECT_EQ(miss.Any(), c.attenuationMissed || c.rippleMissed);
        EXPECT_NEAR(TargetShortfall(asked, achieved), c.shortfall, 1e-9);

        const FilterSpec raised = RaisedRequest(asked, asked, achieved, 0.5);
        EXPECT_NEAR(raised.attenuation, c.raisedAttenuation, 1e-9);
        EXPECT_NEAR(raised.ripple, c.raisedRipple, 1e-12);
        EXPECT_EQ(raised.type, c.type);
    }
}

// A raise builds on the request already raised, against the targets as entered.
TEST(TargetsTest, ARaiseStartsFromTheRequestGiven) {
    FilterSpec entered;
    entered.type = LowPass;
    entered.attenuation = 60.0;
    entered.ripple = 0.4;
    FilterSpec request = entered;
    request.attenuation = 63.0;
    request.ripple = 0.2;
    request.maxCoefs = 95;
    FilterSpec reached = entered;
    reached.attenuation = 57.0;  // 3 dB short of 60
    reached.ripple = 0.8;        // twice 0.4
    const FilterSpec raised = RaisedRequest(request, entered, reached, 0.5);
    EXPECT_DOUBLE_EQ(raised.attenuation, 63.0 + 3.0 + 0.5);
    EXPECT_DOUBLE_EQ(raised.ripple, 0.1);
    EXPECT_EQ(raised.maxCoefs, 95);
}

}  // namespace
}  // namespace ondela
