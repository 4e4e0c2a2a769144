/*
 * Exercises DesignSession's path from an entered specification to a stored design. ValidateSpec
 * rejects, corrects or accepts each field; RunDesign and CreateFromSpec then call the engine and
 * the response analysis through the m_designFilter and m_analyseResponse hooks, which the fixtures
 * swap for lambdas, or through a real DesignEngine set in m_engine. Each status word the engine
 * returns decides the messages, the returned result and whether the taps are kept. The
 * WiredWorkspace fixture records window events in its log and dialog captions, so tests can check
 * both what was shown and in what order. AnalyseCoefs's warning thresholds and SetFormat's
 * re-measuring and stored preference are tested last.
 */
#include "workspace/design_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "settings/memory_settings_store.h"
#include "settings/preferences.h"
#include "tests/support/session_access.h"
#include "tests/workspace/workspace_fakes.h"

namespace ondela {
namespace {

using testing::Spec;
using testing::WiredWorkspace;

// ---------------------------------------------------------------------------------------------
// ValidateSpec

TEST(ValidateSpec, RejectsCorrectsOrAcceptsEachField) {
    // Result -1 means rejected, 0 accepted as entered, and 1 accepted after at least one field was
    // corrected in place.
    struct Case {
        const char* what;
        FilterSpec in;
        int result;
        FilterSpec out;  // compared only when the result is not -1
    };
    // Spec's default rate must be 48000 Hz: the Nyquist cases put the limit at 24000, so 24000
    // passes for a low pass and 24000.5 is rejected.
    const FilterSpec lp = Spec{.f1 = 1000, .ripple = 0.5};
    // clang-format off
    const Case cases[] = {
        {"plain low pass", lp, 0, lp},
        {"fs 0", Spec{.f1 = 1000, .ripple = 0.5, .fs = 0}, -1, {}},
        {"fs negative", Spec{.f1 = 1000, .ripple = 0.5, .fs = -48000}, -1, {}},
        {"f1 negative", Spec{.type = HighPass, .f1 = -1, .ripple = 0.5}, -1, {}},
        {"f1 above Nyquist", Spec{.f1 = 24000.5, .ripple = 0.5}, -1, {}},
        {"low pass at Nyquist", Spec{.f1 = 24000, .ripple = 0.5}, 0, Spec{.f1 = 24000, .ripple = 0.5}},
        {"high pass at Nyquist", Spec{.type = HighPass, .f1 = 24000, .ripple = 0.5}, -1, {}},
        {"high pass at 0 Hz", Spec{.type = HighPass, .f1 = 0, .ripple = 0.5}, 0, Spec{.type = HighPass, .f1 = 0, .ripple = 0.5}},
        {"low pass at 0 Hz", Spec{.f1 = 0, .ripple = 0.5}, -1, {}},
        {"half band at 0 Hz", Spec{.type = HalfBand, .f1 = 0, .ripple = 0.5}, -1, {}},
        {"low pass f2 far beyond Nyquist is dropped silently", Spec{.f1 = 1000, .f2 = 72000, .ripple = 0.5}, 0, lp},
        {"low pass negative f2 is dropped silently", Spec{.f1 = 1000, .f2 = -3, .ripple = 0.5}, 0, lp},
        {"band stop f2 above Nyquist", Spec{.type = BandStop, .f1 = 1000, .f2 = 24001, .ripple = 0.5}, -1, {}},
        {"band pass negative f2", Spec{.type = BandPass, .f1 = 1000, .f2 = -1, .ripple = 0.5}, -1, {}},
        {"band pass reversed edges are swapped", Spec{.type = BandPass, .f1 = 3000, .f2 = 1000, .ripple = 0.5}, 1, Spec{.type = BandPass, .f1 = 1000, .f2 = 3000, .ripple = 0.5}},
        {"band pass without f2 is left alone", Spec{.type = BandPass, .f1 = 3000, .ripple = 0.5}, 0, Spec{.type = BandPass, .f1 = 3000, .ripple = 0.5}},
        {"type 0", Spec{.type = static_cast<FilterType>(0), .f1 = 1000, .ripple = 0.5}, -1, {}},
        {"type 6", Spec{.type = static_cast<FilterType>(6), .f1 = 1000, .ripple = 0.5}, -1, {}},
        {"negative attenuation", Spec{.f1 = 1000, .attenuation = -80, .ripple = 0.5}, 1, Spec{.f1 = 1000, .attenuation = 80, .ripple = 0.5}},
        {"attenuation above 120", Spec{.f1 = 1000, .attenuation = 150, .ripple = 0.5}, 1, Spec{.f1 = 1000, .attenuation = 120, .ripple = 0.5}},
        {"negative count", Spec{.f1 = 1000, .ripple = 0.5, .maxCoefs = -5}, 1, Spec{.f1 = 1000, .ripple = 0.5}},
        {"count above 4096", Spec{.f1 = 1000, .ripple = 0.5, .maxCoefs = 5000}, 1, Spec{.f1 = 1000, .ripple = 0.5, .maxCoefs = 4096}},
        {"count 0 stays", Spec{.f1 = 1000, .ripple = 0.5, .maxCoefs = 0}, 0, Spec{.f1 = 1000, .ripple = 0.5, .maxCoefs = 0}},
        {"ripple below 0.001", Spec{.f1 = 1000, .ripple = 0.0001}, 1, Spec{.f1 = 1000, .ripple = 0.001}},
        {"ripple 0", Spec{.f1 = 1000, .ripple = 0}, 1, Spec{.f1 = 1000, .ripple = 0.001}},
        {"ripple above 2", Spec{.f1 = 1000, .ripple = 3}, 1, Spec{.f1 = 1000, .ripple = 2}},
        {"negative ripple", Spec{.f1 = 1000, .ripple = -0.5}, 1, Spec{.f1 = 1000, .ripple = 0.5}},
        // Equal band edges are not rejected, but the remaining corrections still apply, so no
        // negative count reaches the engine.
        {"band pass with equal edges", Spec{.type = BandPass, .f1 = 2000, .f2 = 2000, .attenuation = -80, .ripple = 0, .maxCoefs = -5}, 1, Spec{.type = BandPass, .f1 = 2000, .f2 = 2000, .attenuation = 80, .ripple = 0.001}},
        {"band stop with equal edges", Spec{.type = BandStop, .f1 = 2000, .f2 = 2000, .ripple = 0.5}, 0, Spec{.type = BandStop, .f1 = 2000, .f2 = 2000, .ripple = 0.5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh DesignSession per case keeps corrections or state from one case out of the next.
        SCOPED_TRACE(c.what);
        DesignSession ws;
        FilterSpec s = c.in;
        EXPECT_EQ(ws.ValidateSpec(s), c.result);
        // For rejections only the -1 is checked; whatever is left in s is not compared.
        if (c.result == -1) continue;
        // Every field is compared, so a correction that silently touches another field fails here.
        EXPECT_EQ(s.type, c.out.type);
        EXPECT_EQ(s.fs, c.out.fs);
        EXPECT_EQ(s.f1, c.out.f1);
        EXPECT_EQ(s.f2, c.out.f2);
        EXPECT_EQ(s.attenuation, c.out.attenuation);
        EXPECT_EQ(s.ripple, c.out.ripple);
        EXPECT_EQ(s.maxCoefs, c.out.maxCoefs);
    }
}

// Swapping the edges of a band stop is a correction like the band pass case in the table: it
// returns 1, not a rejection.
TEST(ValidateSpec, SwappedBandEdgesAreCorrectionsAndTouchNoWindow) {
    auto w = std::make_unique<WiredWorkspace>();
    FilterSpec s = Spec{.type = BandStop, .f1 = 3000, .f2 = 1000, .ripple = 0.5};
    EXPECT_EQ(w->ws.ValidateSpec(s), 1);
    EXPECT_EQ(s.f1, 1000.0);
    EXPECT_EQ(s.f2, 3000.0);
    // An empty log shows that validation opened no popup and showed no message.
    EXPECT_TRUE(w->log.empty());
}

// ---------------------------------------------------------------------------------------------
// RunDesign, with the engine replaced by a stand-in that returns a chosen status word

class RunDesignTest : public ::testing::Test {
  protected:
    // The loops below call SetUp again, so everything it sets must fully reset the fixture for
    // each case.
    void SetUp() override {
        w = std::make_unique<WiredWorkspace>();
        // The -1 values mean the fake analysis was never reached; a kept design overwrites them.
        designCalls = 0;
        analysedCount = -1;
        analysedFormat = -1;
        // The request a design starts from unless a test changes it first.
        CurrentOf(ws()).request = Spec{.f1 = 1000, .ripple = 0.5};
        // Fake engine: it counts calls, returns whatever designStatus holds at call time, echoes
        // the request as achieved and yields five taps.
        ws().m_designFilter = [this](const FilterSpec& request) {
            ++designCalls;
            DesignResult outcome;
            outcome.status = designStatus;
            outcome.achieved = request;
            // The taps are 0.1, 0.2, 0.3, 0.4 and 0.5, so taps[4] == 0.5 proves this design's taps
            // were kept.
            for (int i = 0; i < 5; ++i) outcome.taps.push_back(0.1 * (i + 1));
            outcome.achieved.numCoefs = 5;
            return outcome;
        };
        // Fake analysis: it records the tap count and format it was given and writes 61 dB and 0.4
        // dB into the measured spec, so a kept design shows 61 as its achieved attenuation.
        ws().m_analyseResponse = [this](FilterSpec& spec, const double*, int n, int fmt) {
            analysedCount = n;
            analysedFormat = fmt;
            spec.attenuation = 61.0;
            spec.ripple = 0.4;
            return 1024;
        };
    }

    DesignSession& ws() { return w->ws; }
    // std::all_of is true for an empty range, so this also holds when no taps are stored.
    bool CoefsAllZero() {
        return std::all_of(CurrentOf(ws()).taps.begin(), CurrentOf(ws()).taps.end(),
                           [](double c) { return c == 0.0; });
    }

    std::unique_ptr<WiredWorkspace> w;
    // Read only when the fake design runs, so tests set it after SetUp and before RunDesign.
    int designStatus = 0;
    int designCalls = 0;
    int analysedCount = -1;
    int analysedFormat = -1;
};

TEST_F(RunDesignTest, StatusBitsDecideMessageResultAndState) {
    struct Case {
        int status;
        std::vector<std::string> messages;
        int result;
        bool designKept;
    };
    // Warnings alone, such as NOT_OPTIMIZED with SPEC_NOT_MET, keep the design and return 0;
    // SPEC_NOT_MET on its own is silent. Any failing bit clears the design.
    const Case cases[] = {
        {0, {}, 0, true},
        {NOT_POSSIBLE, {"SORRY: Creating this filter is not possible!"}, NOT_POSSIBLE, false},
        {GRID_OVERFLOW, {"SORRY: Could not perform alignment"}, GRID_OVERFLOW, false},
        {NOT_POSSIBLE | NOT_OPTIMIZED,
         {"SORRY: Creating this filter is not possible!"},
         0x28,
         false},
        {NOT_OPTIMIZED | SPEC_NOT_MET,
         {"WARNING: Not fully optimized. Try modifying the specifications"},
         0,
         true},
        {SPEC_NOT_MET, {}, 0, true},
        {SPEC_NOT_MET | DEVIATION_STALLED, {}, 0, true},
        // The engine refused the edges or the type: nothing was designed.
        {EDGES_INVALID, {"Erroneous Filter Specifications"}, EDGES_INVALID, false},
        {TYPE_INVALID, {"Erroneous Filter Specifications"}, TYPE_INVALID, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Rebuilds the fixture so the messages and dialogs of earlier cases are not counted again.
        SetUp();
        // Starting from a valid filter lets the failing cases show that RunDesign marks it
        // invalid.
        CurrentOf(ws()).valid = true;
        CurrentOf(ws()).origin = FilterOrigin::None;
        designStatus = c.status;

        const CreateOutcome outcome = ws().RunDesign();
        EXPECT_EQ(outcome.result, c.result);
        // The request is valid in every case, so the specification is always entered.
        EXPECT_TRUE(outcome.entered);
        EXPECT_EQ(outcome.engineStatus, c.status);
        // The messages must match twice: in the window log and in the outcome the caller receives.
        EXPECT_EQ(w->Messages(), c.messages);
        std::vector<std::string> told;
        for (const ShownMessage& m : outcome.messages) told.push_back(m.text);
        EXPECT_EQ(told, c.messages);
        // One dialog per message, each with the caption "Ondela"; an empty message list means no
        // dialog.
        EXPECT_EQ(w->dialogs.captions, std::vector<std::string>(c.messages.size(), "Ondela"));
        EXPECT_TRUE(w->dialogs.okOnly);
        if (c.designKept) {
            EXPECT_EQ(CurrentOf(ws()).taps[4], 0.5);
            // The reference copy must equal the fresh taps, and the analysis must see all five of
            // them.
            EXPECT_EQ(CurrentOf(ws()).referenceTaps, CurrentOf(ws()).taps);
            EXPECT_EQ(analysedCount, 5);
            EXPECT_EQ(CurrentOf(ws()).achieved.attenuation, 61.0);
            EXPECT_TRUE(ws().Current().GoesWithRequest());
            EXPECT_EQ(outcome.display.achieved, std::optional<bool>(true));
        } else {
            // A failed design leaves no usable taps, and the display is told the achieved values
            // are gone.
            EXPECT_TRUE(CoefsAllZero());
            EXPECT_FALSE(ws().Current().valid);
            EXPECT_FALSE(ws().Current().GoesWithRequest());
            EXPECT_EQ(analysedCount, -1);
            EXPECT_EQ(outcome.display.achieved, std::optional<bool>(false));
        }
    }
}

TEST_F(RunDesignTest, BusyPopupClosesBeforeAnyMessage) {
    // Each of these words shows a message, so each case has a message to order against the close.
    for (const int status : {NOT_POSSIBLE, GRID_OVERFLOW, NOT_OPTIMIZED}) {
        SCOPED_TRACE(status);
        SetUp();
        designStatus = status;
        ws().OpenBusyWindow();
        ws().RunDesign();
        const auto& log = w->log;
        // If the popup never closed, closed is the end iterator and the EXPECT_LT below fails.
        const auto closed = std::find(log.begin(), log.end(), "CloseBusyPopup");
        const auto message = std::find_if(log.begin(), log.end(), [](const std::string& e) {
            // rfind with position 0 is a prefix test for "Message ".
            return e.rfind("Message ", 0) == 0;
        });
        ASSERT_NE(message, log.end());
        EXPECT_LT(closed, message);
        // The busy window handle is cleared as well as the popup being closed.
        EXPECT_EQ(ws().m_busyWindow, 0);
        EXPECT_FALSE(w->dialogs.busyOpen);
    }
}

TEST_F(RunDesignTest, InvalidSpecificationDesignsNothing) {
    // A zero rate makes validation reject the request before the engine is called.
    CurrentOf(ws()).request.fs = 0.0;
    // A recognisable tap pattern shows that the rejected run left the stored filter untouched.
    CurrentOf(ws()).taps = {0.0, 0.0, 0.0, 0.25};
    CurrentOf(ws()).valid = true;
    ws().OpenBusyWindow();

    const CreateOutcome outcome = ws().RunDesign();
    EXPECT_EQ(outcome.result, -1);
    EXPECT_FALSE(outcome.entered);
    EXPECT_EQ(outcome.engineStatus, std::nullopt);
    EXPECT_EQ(designCalls, 0);
    EXPECT_EQ(CurrentOf(ws()).taps[3], 0.25);
    EXPECT_TRUE(ws().Current().valid);
    // Even on rejection the busy popup is closed before the error message appears.
    EXPECT_EQ(w->log, (testing::EventLog{"OpenBusyPopup", "CloseBusyPopup",
                                         "Message Erroneous Filter Specifications"}));
    EXPECT_EQ(outcome.display, (DisplayChanges{.achieved = false}));
}

// A negative attenuation is corrected to 60, written back into the request and shown in the fields
// before the design runs.
TEST_F(RunDesignTest, CorrectedSpecificationIsShownBeforeTheDesign) {
    CurrentOf(ws()).request.attenuation = -60.0;
    CurrentOf(ws()).format = INT16;
    const CreateOutcome outcome = ws().RunDesign();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(CurrentOf(ws()).request.attenuation, 60.0);
    EXPECT_EQ(outcome.display, (DisplayChanges{.fields = true, .achieved = true}));
    EXPECT_EQ(ws().FieldsShown().attenuation, 60.0);
    // The analysis measures in the filter's current coefficient format, here INT16.
    EXPECT_EQ(analysedFormat, INT16);
}

}  // namespace

// Lets gtest print ShownMessage values when comparing message vectors fails; it sits in namespace
// ondela so argument-dependent lookup finds it.
void PrintTo(const ShownMessage& m, std::ostream* os) {
    *os << '"' << m.text << "\" (" << m.caption << ", icon " << static_cast<int>(m.icon) << ')';
}

namespace {

// Create answers what it did: whether the specification was entered, how the design ended, the
// engine's word and every message in the order shown, with its caption and icon.
TEST_F(RunDesignTest, CreateAnswersItsOutcome) {
    // A rejected specification uses its own caption "Error" and the information icon, unlike the
    // engine's messages.
    const ShownMessage invalid{"SORRY: Invalid Specifications", "Error", MessageIcon::Information};
    const ShownMessage impossible{"SORRY: Creating this filter is not possible!", "Ondela",
                                  MessageIcon::None};
    const ShownMessage notOptimized{
        "WARNING: Not fully optimized. Try modifying the specifications", "Ondela",
        MessageIcon::None};
    const ShownMessage missed{"Warning: Original specifications not met", "Ondela",
                              MessageIcon::None};
    struct Case {
        const char* what;
        double fs;
        int engineWord;
        double achievedAttenuation;
        bool entered;
        int result;
        std::optional<int> engineStatus;
        std::vector<ShownMessage> messages;
    };
    // In the last case the measured 20 dB misses the 60 dB asked for, so the spec-not-met warning
    // follows the not-optimized one.
    const Case cases[] = {
        {"designed", 48000.0, 0, 61.0, true, 0, 0, {}},
        {"no rate", 0.0, 0, 61.0, false, -1, std::nullopt, {invalid}},
        {"impossible", 48000.0, NOT_POSSIBLE, 61.0, true, NOT_POSSIBLE, NOT_POSSIBLE, {impossible}},
        {"not optimized and missed",
         48000.0,
         NOT_OPTIMIZED,
         20.0,
         true,
         0,
         NOT_OPTIMIZED,
         {notOptimized, missed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // An open editor shows that CreateFromSpec leaves the editor's text for the window to
        // fill.
        w->editor.open = true;
        CurrentOf(ws()).request.fs = c.fs;
        CurrentOf(ws()).request.attenuation = 60.0;
        designStatus = c.engineWord;
        // Captures c by reference; this is safe because the lambda is used only within this
        // iteration.
        ws().m_analyseResponse = [&c](FilterSpec& spec, const double*, int, int) {
            spec.attenuation = c.achievedAttenuation;
            spec.ripple = 0.4;
            return 1024;
        };
        const CreateOutcome outcome = ws().CreateFromSpec();
        EXPECT_EQ(outcome.entered, c.entered);
        EXPECT_EQ(outcome.result, c.result);
        // Designed() is true only when the specification was entered and the design returned 0.
        EXPECT_EQ(outcome.Designed(), c.result == 0 && c.entered);
        EXPECT_EQ(outcome.engineStatus, c.engineStatus);
        EXPECT_EQ(outcome.messages, c.messages);
        // The current filter is valid exactly when the command reports a design.
        EXPECT_EQ(ws().Current().valid, outcome.Designed());
        // Every design, made or not, changes what an open editor is to show; the command itself
        // leaves the editor to the window.
        EXPECT_EQ(outcome.display.description, c.entered);
        EXPECT_TRUE(w->editor.text.empty());
    }
}

TEST(RunDesignWithEngine, BandWithoutUpperEdgeIsRefusedNotMarkedDesigned) {
    // Validation lets a band pass without f2 through; the engine then refuses its edges and
    // designs nothing, which must not count as a design.
    DesignEngine engine;
    // engine is declared before w, so it is destroyed after the session that points to it.
    auto w = std::make_unique<WiredWorkspace>();
    w->ws.m_engine = &engine;
    CurrentOf(w->ws).valid = true;
    CurrentOf(w->ws).request = Spec{.type = BandPass, .f1 = 3000, .ripple = 0.5};
    // The real engine refuses the missing upper edge with EDGES_INVALID.
    EXPECT_EQ(w->ws.RunDesign().result, EDGES_INVALID);
    EXPECT_EQ(w->Messages(), std::vector<std::string>{"Erroneous Filter Specifications"});
    EXPECT_FALSE(w->ws.Current().valid);
}

// The half-band memory is the workspace's: it carries from one of its designs to the next (after
// a half band that corrected a large miss, a half band whose first miss is larger ends not fully
// optimised), and another workspace designs the same half band afresh, though both share one
// engine.
TEST(RunDesignWithEngine, HalfBandMemoryIsTheWorkspaces) {
    DesignEngine engine;
    const FilterSpec large =
        Spec{.type = HalfBand, .f1 = 12000, .attenuation = 100, .ripple = 0.1, .maxCoefs = 63};
    const FilterSpec small = Spec{.type = HalfBand, .f1 = 12000, .ripple = 0.1, .maxCoefs = 31};
    const std::string notOptimised =
        "WARNING: Not fully optimized. Try modifying the specifications";

    auto session = std::make_unique<WiredWorkspace>();
    session->ws.m_engine = &engine;
    CurrentOf(session->ws).request = large;
    EXPECT_EQ(session->ws.RunDesign().result, 0);
    // The miss remembered by this workspace after its first half band design.
    const double carried = session->ws.m_halfBandCorrection.lastMissDb;
    EXPECT_LE(carried, 30.0);
    CurrentOf(session->ws).request = small;
    EXPECT_EQ(session->ws.RunDesign().result, 0);
    const std::vector<std::string> messages = session->Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), notOptimised), messages.end());
    // LastTrace describes the engine's most recent design, here the small half band of this
    // session.
    EXPECT_EQ(engine.LastTrace().passes, 1);  // ended at its first miss
    // The not fully optimised design left the remembered miss as it was.
    EXPECT_EQ(session->ws.m_halfBandCorrection.lastMissDb, carried);

    auto other = std::make_unique<WiredWorkspace>();
    other->ws.m_engine = &engine;
    CurrentOf(other->ws).request = small;
    EXPECT_EQ(other->ws.RunDesign().result, 0);
    // The other workspace starts without that memory, so its first miss is corrected in a later
    // pass.
    EXPECT_GE(engine.LastTrace().passes, 2);  // its first miss was corrected
    EXPECT_LE(other->ws.m_halfBandCorrection.lastMissDb, 30.0);
    // Designing in the other workspace did not change the first one's memory.
    EXPECT_EQ(session->ws.m_halfBandCorrection.lastMissDb, carried);
}

// ---------------------------------------------------------------------------------------------
// AnalyseCoefs

TEST(AnalyseCoefs, WarnsOnlyBeyondOneDecibelAndTenPercentOfRipple) {
    struct Case {
        FilterType type;
        double achievedAtt;
        double achievedRipple;
        bool fromSpec;
        bool warns;
    };
    // The cases place the default requested attenuation at 60 dB: 59.2 misses it by 0.8 and is
    // silent, 58.9 by 1.1 and warns. For the 0.5 dB ripple the limit is 0.55: 0.54 is silent, 0.56
    // warns. Half bands ignore ripple, and a filter not designed from a specification never warns.
    const Case cases[] = {
        {LowPass, 59.2, 0.3, true, false},  {LowPass, 58.9, 0.3, true, true},
        {LowPass, 65.0, 0.54, true, false}, {LowPass, 65.0, 0.56, true, true},
        {BandStop, 58.9, 0.56, true, true}, {HalfBand, 65.0, 1.5, true, false},
        {HalfBand, 58.9, 0.0, true, true},  {LowPass, 40.0, 1.5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.achievedAtt) + " " +
                     std::to_string(c.achievedRipple));
        auto w = std::make_unique<WiredWorkspace>();
        DesignSession& ws = w->ws;
        CurrentOf(ws).request = Spec{.type = c.type, .f1 = 1000, .ripple = 0.5};
        CurrentOf(ws).origin = c.fromSpec ? FilterOrigin::Designed : FilterOrigin::None;
        // Captures c by reference; the lambda is used only within this iteration.
        ws.m_analyseResponse = [&c](FilterSpec& spec, const double*, int, int) {
            spec.attenuation = c.achievedAtt;
            spec.ripple = c.achievedRipple;
            return 1024;
        };
        FilterSpec s = CurrentOf(ws).request;
        // The fake analysis never reads the tap pointer, so the count of 7 need not match the
        // stored taps.
        EXPECT_EQ(ws.AnalyseCoefs(s, CurrentOf(ws).taps.data(), 7, FLT64), 0);
        EXPECT_EQ(w->Messages(), c.warns ? std::vector<std::string>{"Warning: Original "
                                                                    "specifications not met"}
                                         : std::vector<std::string>{});
        // The measured attenuation is written back into the spec passed in.
        EXPECT_EQ(s.attenuation, c.achievedAtt);
    }
}

// ---------------------------------------------------------------------------------------------
// SetFormat

class SetFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w = std::make_unique<WiredWorkspace>();
        // Opens the root key, then the preferences key, so Preferences writes its values into this
        // store.
        store.OpenKey(SettingsKey::Root);
        store.OpenKey(SettingsKey::Preferences);
        w->ws.m_prefs = &prefs;
        w->ws.m_analyseResponse = [this](FilterSpec& spec, const double*, int n, int fmt) {
            analysed.push_back({n, fmt});
            // Writing 50 plus the format makes the measured attenuation reveal which format the
            // analysis was given.
            spec.attenuation = 50.0 + fmt;
            return 1024;
        };
    }

    std::unique_ptr<WiredWorkspace> w;
    MemorySettingsStore store;
    Preferences prefs{&store};
    std::vector<std::pair<int, int>> analysed;
};

TEST_F(SetFormatTest, WithoutAFilterOnlyStoresTheFormat) {
    // Without a valid filter there is nothing to measure, so only the format changes.
    EXPECT_FALSE(w->ws.SetFormat(INT32).remeasured);
    EXPECT_EQ(CurrentOf(w->ws).format, INT32);
    // The format is stored as a 32-bit unsigned value under COEF_FORMAT; for INT32 it is 2.
    EXPECT_EQ(store.Values().at("COEF_FORMAT"), MemorySettingsStore::Value(uint32_t{2}));
    EXPECT_TRUE(analysed.empty());
    EXPECT_TRUE(w->log.empty());
}

TEST_F(SetFormatTest, ValidFilterIsMeasuredAgainInTheNewFormat) {
    DesignSession& ws = w->ws;
    CurrentOf(ws).valid = true;
    CurrentOf(ws).request = Spec{.f1 = 1000, .ripple = 0.5};
    CurrentOf(ws).achieved = CurrentOf(ws).request;
    CurrentOf(ws).achieved.numCoefs = 101;
    CurrentOf(ws).taps.assign(101, 0.0);
    CurrentOf(ws).taps[50] = 0.5;
    const auto coefs = CurrentOf(ws).taps;

    const FormatOutcome outcome = ws.SetFormat(INT16);
    EXPECT_TRUE(outcome.remeasured);
    EXPECT_EQ(analysed, (std::vector<std::pair<int, int>>{{101, INT16}}));
    // 50 + INT16 gives 53, which also matches INT16 being stored as 3 below.
    EXPECT_EQ(CurrentOf(ws).achieved.attenuation, 53.0);
    // Changing the format re-measures but never alters the stored taps.
    EXPECT_EQ(CurrentOf(ws).taps, coefs);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(outcome.display, (DisplayChanges{.achieved = true}));
    EXPECT_EQ(store.Values().at("COEF_FORMAT"), MemorySettingsStore::Value(uint32_t{3}));
}

TEST_F(SetFormatTest, CountFallsBackToTheWorkingMaximum) {
    DesignSession& ws = w->ws;
    CurrentOf(ws).valid = true;
    CurrentOf(ws).request.maxCoefs = 127;
    CurrentOf(ws).achieved.maxCoefs = 63;  // measured before its count was known
    EXPECT_TRUE(ws.SetFormat(FLT32).remeasured);
    // The count comes from the achieved maxCoefs, 63, not from the requested 127.
    EXPECT_EQ(analysed, (std::vector<std::pair<int, int>>{{63, FLT32}}));
}

TEST_F(SetFormatTest, NoCountOfTheMeasuredFilterIsReported) {
    DesignSession& ws = w->ws;
    CurrentOf(ws).valid = true;
    // An entered count, but none for the coefficients themselves.
    CurrentOf(ws).request.maxCoefs = 127;
    // With neither a coefficient count nor an achieved maximum, nothing can be measured.
    const FormatOutcome outcome = ws.SetFormat(FLT32);
    EXPECT_FALSE(outcome.remeasured);
    EXPECT_EQ(
        outcome.messages,
        (std::vector<ShownMessage>{{"Number of Coefs not set!", "Ondela", MessageIcon::None}}));
    EXPECT_EQ(w->Messages(), std::vector<std::string>{"Number of Coefs not set!"});
    // The format is still stored even though nothing was re-measured.
    EXPECT_EQ(CurrentOf(ws).format, FLT32);
    EXPECT_TRUE(analysed.empty());
}

TEST(SetFormatWithEngine, SwitchingNeverTouchesTheCoefficients) {
    DesignEngine engine;
    auto w = std::make_unique<WiredWorkspace>();
    DesignSession& ws = w->ws;
    ws.m_engine = &engine;
    CurrentOf(ws).request = Spec{.f1 = 6000, .attenuation = 70, .ripple = 0.2};
    ASSERT_EQ(ws.RunDesign().result, 0);
    // The filter is marked valid so SetFormat takes its re-measuring path.
    CurrentOf(ws).valid = true;
    const FilterSpec flt64 = CurrentOf(ws).achieved;
    const auto coefs = CurrentOf(ws).taps;
    ASSERT_GT(flt64.numCoefs, 3);

    // The loop ends on FLT64, so the final measurement can be compared with the original design.
    for (const int fmt : {INT16, FLT32, INT32, FLT64}) {
        SCOPED_TRACE(fmt);
        EXPECT_TRUE(ws.SetFormat(static_cast<CoefFormat>(fmt)).remeasured);
        EXPECT_EQ(CurrentOf(ws).taps, coefs);
    }
    // Back in FLT64 the measurement is the same as right after the design, to the bit.
    EXPECT_EQ(CurrentOf(ws).achieved.attenuation, flt64.attenuation);
    EXPECT_EQ(CurrentOf(ws).achieved.ripple, flt64.ripple);
    EXPECT_EQ(CurrentOf(ws).achieved.f1, flt64.f1);
    EXPECT_EQ(CurrentOf(ws).achieved.bandwidth, flt64.bandwidth);
    EXPECT_EQ(CurrentOf(ws).achieved.numCoefs, flt64.numCoefs);
}

TEST(SetFormatWithEngine, SixteenBitsLoseAttenuationOfADeepFilter) {
    DesignEngine engine;
    auto w = std::make_unique<WiredWorkspace>();
    DesignSession& ws = w->ws;
    ws.m_engine = &engine;
    CurrentOf(ws).request = Spec{.f1 = 6000, .attenuation = 110, .ripple = 0.1, .maxCoefs = 255};
    ASSERT_EQ(ws.RunDesign().result, 0);
    CurrentOf(ws).valid = true;
    const double deep = CurrentOf(ws).achieved.attenuation;
    // Clearing the log leaves only what SetFormat reports.
    w->log.clear();
    ws.SetFormat(INT16);
    // 16-bit coefficients cannot reach 110 dB: the measured attenuation drops and is reported.
    EXPECT_LT(CurrentOf(ws).achieved.attenuation, deep - 10.0);
    EXPECT_EQ(w->Messages(), std::vector<std::string>{"Warning: Original specifications not met"});
}

}  // namespace
}  // namespace ondela
