// The achieved values a design reports, and its "met / not met" verdict, against the filter's true
// extremes: a transform of the coefficients at 32 points per coefficient over the whole axis,
// computed here, over the bands the design was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "engine/response.h"
#include "export/fixed_point.h"
#include "tests/support/session_access.h"
#include "tests/workspace/true_levels.h"
#include "tests/workspace/workspace_fakes.h"
#include "workspace/design_session.h"
#include "workspace/export_summary.h"

namespace ondela {
namespace {

using testing::FineMeasure;
using testing::Measure;
using testing::Quantised;
using testing::Spec;
using testing::TrueLevels;
using testing::Truth;
using testing::WiredWorkspace;

// RunDesign's messages are compared with this text whole by std::find, so a message that carries
// more words after it, such as the meet-in-format miss in another test, does not count as this
// warning here.
const char* const kNotMet = "Warning: Original specifications not met";

struct Case {
    const char* what;
    FilterSpec entered;  // what the user typed
    int format;
    // When set, the case checks only that the warning appears; its true levels are not compared
    // with the entered targets.
    bool stopBandMissing;  // the response has no stop band of its own
};

// Each case is designed once in its own workspace, all sharing one engine; the reported
// attenuation and ripple are then held against a dense measurement, and the verdict is checked in
// one direction only.
TEST(TrueResults, ReportedValuesAndVerdictHoldInADenseMeasurement) {
    // clang-format off
    const Case cases[] = {
        {"long low pass, 80 dB", Spec{.attenuation = 80, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"long low pass, 60 dB", Spec{.f1 = 12000, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"low pass near 0 Hz", Spec{.f1 = 300, .attenuation = 100, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"2559-tap low pass", Spec{.f1 = 20000, .attenuation = 70, .ripple = 0.1, .maxCoefs = 2559}, FLT64, false},
        {"3071-tap low pass", Spec{.f1 = 5000, .attenuation = 120, .ripple = 0.01, .maxCoefs = 3071}, FLT64, false},
        {"3583-tap low pass", Spec{.f1 = 8000, .attenuation = 90, .ripple = 0.1, .maxCoefs = 3583}, FLT64, false},
        {"long band pass, 60 dB", Spec{.type = BandPass, .f1 = 8000, .f2 = 12000, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"long band pass, 120 dB", Spec{.type = BandPass, .f1 = 8000, .f2 = 12000, .attenuation = 120, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"long high pass", Spec{.type = HighPass, .f1 = 15000, .attenuation = 100, .ripple = 0.1, .maxCoefs = 4095}, FLT64, false},
        {"narrow pass band", Spec{.f1 = 100, .attenuation = 120, .ripple = 0.01, .maxCoefs = 4095}, FLT64, false},
        {"short low pass in 16 bits", Spec{.f1 = 8000, .ripple = 0.5}, INT16, false},
        {"3-tap half band", Spec{.type = HalfBand, .f1 = 12000, .attenuation = 30, .ripple = 0.01, .maxCoefs = 3}, FLT64, true},
        {"low pass asked for 3 dB", Spec{.f1 = 12000, .attenuation = 3, .ripple = 2, .maxCoefs = 4095}, FLT64, true},
        {"band stop 1 to 2 Hz", Spec{.type = BandStop, .f1 = 1, .f2 = 2, .attenuation = 30, .ripple = 1, .maxCoefs = 4095}, FLT64, true},
    };
    // clang-format on
    DesignEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh workspace per case keeps one case's messages and state out of the next; only the
        // engine carries over.
        WiredWorkspace w;
        w.ws.m_engine = &engine;
        CurrentOf(w.ws).format = static_cast<CoefFormat>(c.format);
        CurrentOf(w.ws).request = c.entered;
        ASSERT_EQ(w.ws.RunDesign().result, 0);
        const FilterSpec& got = CurrentOf(w.ws).achieved;
        // Fewer than 3 coefficients or a band type of 0 leaves nothing to measure, so the case
        // stops here rather than measuring an empty response.
        ASSERT_GE(got.numCoefs, 3);
        ASSERT_NE(CurrentOf(w.ws).designBands.type, 0);

        // TrueLevels gets the format, so the levels are those of the taps as that format holds
        // them; in the 16-bit case that means the rounded taps. Measure then takes the extremes
        // over designBands, not over the entered edges.
        const Truth truth = Measure(TrueLevels(CurrentOf(w.ws).taps.data(), got.numCoefs, c.format),
                                    CurrentOf(w.ws).designBands);
        EXPECT_NEAR(got.attenuation, truth.attenuation, 0.3);
        // Ripple may differ by a tenth of the true value but never by less than 0.02 dB: a true
        // 0.1 dB ripple allows 0.02, a true 2 dB ripple allows 0.2.
        EXPECT_NEAR(got.ripple, truth.ripple, std::max(0.02, 0.1 * truth.ripple));

        const std::vector<std::string> messages = w.Messages();
        const bool warned = std::find(messages.begin(), messages.end(), kNotMet) != messages.end();
        const bool halfBand = c.entered.type == HalfBand;
        // Attenuation may fall 1 dB short and ripple may run a tenth over, and a half band's
        // ripple is not judged. For 80 dB and 0.1 dB entered, 79.0 dB with 0.11 dB ripple counts
        // as met.
        const bool trulyMet = truth.attenuation >= c.entered.attenuation - 1.0 &&
                              (halfBand || truth.ripple <= 1.1 * c.entered.ripple);
        // Only a filter reported as met must truly meet; a warning on a filter that does meet is
        // not failed in this test.
        if (c.stopBandMissing) {
            EXPECT_TRUE(warned) << "a response without a stop band passed as met";
        } else if (!warned) {
            EXPECT_TRUE(trulyMet) << "reported as met, truly " << truth.attenuation << " dB, "
                                  << truth.ripple << " dB ripple";
        }
    }
}

// The stated attenuation and ripple are the extremes over the bands the filter was designed for,
// within 0.01 dB, and the verdict follows them: peaks between the dense samples, a first stop-band
// ripple that lies before the foot of the sampled transition, a pass band narrower than the
// sampled analysis can separate.
TEST(TrueResults, StatedExtremesLieWithinAHundredthOfADecibel) {
    // Cases with their own sampling rates and edges, each chosen to put an extreme where sampled
    // analysis can miss it, as the comment above the test lists.
    struct ExtremeCase {
        const char* what;
        FilterSpec entered;
        int format;
    };
    // clang-format off
    const ExtremeCase cases[] = {
        {"band stop, first stop-band ripple beyond the sampled foot",
         Spec{.type = BandStop, .f1 = 144.733, .f2 = 153.1, .attenuation = 120, .ripple = 0.431, .maxCoefs = 441, .fs = 323.056}, FLT64},
        {"band stop, first pass band 0.2 Hz wide",
         Spec{.type = BandStop, .f1 = 0.0059, .f2 = 3.93, .attenuation = 24.572, .ripple = 0.00455, .maxCoefs = 199, .fs = 23.1}, FLT32},
        {"band stop in 16 bits", Spec{.type = BandStop, .f1 = 8000, .f2 = 16000, .maxCoefs = 255}, INT16},
        {"high pass", Spec{.type = HighPass, .f1 = 12000, .ripple = 0.1, .maxCoefs = 255}, FLT32},
        {"half band", Spec{.type = HalfBand, .f1 = 12000}, FLT64},
    };
    // clang-format on
    DesignEngine engine;
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WiredWorkspace w;
        w.ws.m_engine = &engine;
        CurrentOf(w.ws).format = static_cast<CoefFormat>(c.format);
        CurrentOf(w.ws).request = c.entered;
        ASSERT_EQ(w.ws.RunDesign().result, 0);
        const FilterSpec& got = CurrentOf(w.ws).achieved;
        ASSERT_NE(CurrentOf(w.ws).designBands.type, 0);
        std::vector<double> values(got.numCoefs);
        // Each tap is rounded as its format holds it, so FineMeasure sees the same numbers the
        // reported values describe.
        for (int i = 0; i < got.numCoefs; ++i)
            values[i] = Quantised(CurrentOf(w.ws).taps[i], c.format);

        // The tolerances against this measurement are 0.01 dB for both values, against 0.3 dB and
        // up to a tenth of the ripple in the dense test.
        const Truth truth = FineMeasure(values, CurrentOf(w.ws).designBands);
        EXPECT_NEAR(got.attenuation, truth.attenuation, 0.01);
        EXPECT_NEAR(got.ripple, truth.ripple, 0.01);

        const std::vector<std::string> messages = w.Messages();
        const bool warned = std::find(messages.begin(), messages.end(), kNotMet) != messages.end();
        const bool trulyMet =
            truth.attenuation >= c.entered.attenuation - 1.0 &&
            (c.entered.type == HalfBand || truth.ripple <= 1.1 * c.entered.ripple);
        // Here the verdict is checked both ways: a warning must appear exactly when the fine
        // measurement misses, so a needless warning fails as well.
        EXPECT_EQ(warned, !trulyMet)
            << "truly " << truth.attenuation << " dB, " << truth.ripple << " dB ripple";
    }
}

// What an export states about its words is measured as the window measures a design: over the
// bands the filter was designed for, not over a stop band the words' own transition suggests.
TEST(TrueResults, ExportedWordsAreMeasuredOverTheDesignedBands) {
    struct WordCase {
        const char* what;
        FilterSpec entered;
        // Only the word length is given; the fraction bits are left for Quantise to choose.
        int wordBits;
    };
    // clang-format off
    const WordCase cases[] = {
        {"low pass in 8 bits", Spec{}, 8},
        {"band stop in 8 bits", Spec{.type = BandStop, .f1 = 8000, .f2 = 16000, .maxCoefs = 255}, 8},
        {"band stop in 24 bits", Spec{.type = BandStop, .f1 = 8000, .f2 = 16000, .maxCoefs = 255}, 24},
        {"high pass in 12 bits", Spec{.type = HighPass, .f1 = 12000, .ripple = 0.1, .maxCoefs = 255}, 12},
    };
    // clang-format on
    DesignEngine engine;
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.what);
        WiredWorkspace w;
        w.ws.m_engine = &engine;
        // No format is set, so the design keeps the workspace's default format; the words are made
        // afterwards from its taps.
        CurrentOf(w.ws).request = c.entered;
        ASSERT_EQ(w.ws.RunDesign().result, 0);
        const int n = CurrentOf(w.ws).achieved.numCoefs;
        const std::vector<double> coefs(CurrentOf(w.ws).taps.begin(),
                                        CurrentOf(w.ws).taps.begin() + n);
        // With fracBits empty, Quantise picks the fraction bits itself; QuantisedValues gives the
        // words back as doubles, which both the summary and FineMeasure take.
        const std::vector<double> words = QuantisedValues(
            Quantise(coefs, FixedPointRequest{.wordBits = c.wordBits, .fracBits = std::nullopt}));

        // The summary is handed the words and two empty strings; the values it states must match a
        // measurement over designBands, the bands the design was made for, even where the words'
        // own transition would suggest another stop band.
        const DesignSummary stated = CurrentDesignSummary(w.ws, words, "", "");
        const Truth truth = FineMeasure(words, CurrentOf(w.ws).designBands);
        // Both stated values are optional; this assertion is what makes dereferencing them below
        // sound, and a summary missing either fails the case.
        ASSERT_TRUE(stated.achievedAttenuation && stated.achievedRipple);
        EXPECT_NEAR(*stated.achievedAttenuation, truth.attenuation, 0.01);
        EXPECT_NEAR(*stated.achievedRipple, truth.ripple, 0.01);
    }
}

}  // namespace
}  // namespace ondela
