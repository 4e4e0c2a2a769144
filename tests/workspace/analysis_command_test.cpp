// The Analysis command over a designed low pass whose description sits in a fake editor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "engine/response.h"
#include "tests/support/session_access.h"
#include "tests/workspace/workspace_fakes.h"
#include "workspace/coef_format.h"
#include "workspace/design_session.h"
#include "workspace/editor_text.h"

namespace ondela {
namespace {

using testing::Spec;
using testing::WiredWorkspace;

// Text of the warning raised when the specification lines of the text differ from the request.
// Messages are compared for equality, so this must match the session's wording exactly, spelling
// included.
const char* const kParamWarning =
    "WARNING: Some Specifation Parameters have been modified.\nThe filter must be re-created";
// Warning raised when the values in the text differ from the current taps. When the edited taps
// also miss the targets, it comes before kSpecMissed.
const char* const kCoefWarning =
    "WARNING: Some Coefficients have been modified.\nThe Analysis is done with those new values";
// The edited coefficients are still judged against the text's specification.
const char* const kSpecMissed = "Warning: Original specifications not met";

// Each test starts from a real DesignEngine design: a low pass at 8000 Hz with at most 63 taps.
// The texts in the editor are therefore the ones the session writes itself.
class AnalyseTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w = std::make_unique<WiredWorkspace>();
        // The engine is wired in before CreateFromSpec so that the design comes from it.
        ws().m_engine = &engine;
        CurrentOf(ws()).request = Spec{.f1 = 8000, .ripple = 0.5, .maxCoefs = 63};
        // A fatal failure here skips the test body, so no test runs without a valid design.
        ASSERT_TRUE(ws().CreateFromSpec().entered);
        ASSERT_TRUE(ws().Current().valid);
        // The tap count the design achieved. An unchanged text, analysed in any format, must
        // report it as its result.
        n = CurrentOf(ws()).achieved.numCoefs;
        // More than three taps are needed because the tests edit taps[1] and taps[2], and one test
        // relies on a list shorter than three counting as none.
        ASSERT_GT(n, 3);
    }

    DesignSession& ws() { return w->ws; }
    // The window's Analysis: the editor's text taken, then analysed.
    AnalysisReport Analyse() { return ws().AnalyseText(ReadEditorText(ws(), ws().m_editor)); }

    // Puts the description in the given format into the editor and forgets what was logged.
    std::string Describe(int format) {
        // The format comes in as an int so that tests can loop over the FLT64 to INT16 constants.
        CurrentOf(ws()).format = static_cast<CoefFormat>(format);
        EXPECT_EQ(ws().ShowInEditor(), 1);
        // The log is cleared so that Messages() afterwards holds only what Analyse raises.
        w->log.clear();
        return w->editor.text;
    }

    // An ASSERT in a void helper returns from the helper only. A missing substring fails the test
    // and leaves the text unchanged, but the caller goes on. Only the first occurrence is
    // replaced.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // Declared before w, so it is destroyed after the workspace whose m_engine points at it.
    DesignEngine engine;
    std::unique_ptr<WiredWorkspace> w;
    int n = 0;
};

// For every format, reading back the session's own text must change nothing and warn of nothing.
TEST_F(AnalyseTextTest, UnchangedTextInEachFormatIsMeasuredWithoutWarning) {
    for (int format : {FLT64, FLT32, INT32, INT16}) {
        SCOPED_TRACE(CoefFormatName(format));
        Describe(format);
        // The taps are kept so the test can show that re-reading an integer text, which holds
        // quantised values, does not replace the designed taps.
        const auto coefs = CurrentOf(ws()).taps;

        const AnalysisReport report = Analyse();
        EXPECT_EQ(report.result, n);
        for (const std::string& m : w->Messages()) {
            EXPECT_NE(m, kParamWarning);
            EXPECT_NE(m, kCoefWarning);
        }
        EXPECT_EQ(CurrentOf(ws()).taps, coefs);
        EXPECT_TRUE(ws().Current().GoesWithRequest());
        EXPECT_EQ(CurrentOf(ws()).format, format);
        EXPECT_EQ(CurrentOf(ws()).achieved.numCoefs, n);
        EXPECT_EQ(CurrentOf(ws()).request.f1, 8000.0);
        EXPECT_EQ(report.display.achieved, std::optional<bool>(true));
        EXPECT_TRUE(report.display.cursorPlaced);
    }
}

// A changed edge gives result -2 and updates only the request; the taps and the achieved count
// stay.
TEST_F(AnalyseTextTest, EditedEdgeAsksForANewDesign) {
    Describe(FLT64);
    const auto coefs = CurrentOf(ws()).taps;
    Replace(w->editor.text, "fc = 8000", "fc = 9000");

    const AnalysisReport report = Analyse();
    EXPECT_EQ(report.result, -2);
    EXPECT_EQ(w->Messages(), std::vector<std::string>{kParamWarning});
    EXPECT_EQ(CurrentOf(ws()).request.f1, 9000.0);
    EXPECT_EQ(ws().Current().achieved.numCoefs, n);  // the design stands until it is made again
    EXPECT_EQ(CurrentOf(ws()).taps, coefs);
    // The fields show the edited request, ready for the Create the window then runs.
    EXPECT_TRUE(report.display.fields);
    EXPECT_FALSE(report.display.achieved.has_value());
}

// A changed value gives result -3. The taps take the new value and the filter no longer goes with
// its request.
TEST_F(AnalyseTextTest, EditedCoefficientIsMeasuredAsACoefficientAnalysis) {
    Describe(FLT64);
    // The false flag gives the value text exactly as the writer puts it in the list, so that
    // Replace finds it.
    Replace(w->editor.text, CoefValueText(CurrentOf(ws()).taps[1], FLT64, false),
            CoefValueText(0.125, FLT64, false));

    EXPECT_EQ(Analyse().result, -3);
    EXPECT_EQ(w->Messages(), (std::vector<std::string>{kCoefWarning, kSpecMissed}));
    EXPECT_EQ(CurrentOf(ws()).taps[1], 0.125);
    EXPECT_FALSE(ws().Current().GoesWithRequest());
    EXPECT_EQ(CurrentOf(ws()).format, FLT64);

    // The caller then shows the description of what was measured.
    ws().ShowInEditor();
    EXPECT_NE(w->editor.title.find("COEF ANALYSIS"), std::string::npos) << w->editor.title;
}

// In INT16 the integer written is divided by 32767. For example, with q = 1000, writing 1001 gives
// a tap of 1001 / 32767, about 0.030549.
TEST_F(AnalyseTextTest, EditedInt16ValueIsSeenThroughTheIntegerWritten) {
    Describe(INT16);
    const int q = QuantiseInt16(CurrentOf(ws()).taps[2]);
    // "% 6d," matches the six-character columns of the INT16 rows; 1001 becomes "  1001,".
    Replace(w->editor.text, CoefValueText(CurrentOf(ws()).taps[2], INT16, false),
            FormatText("% 6d,", q + 1));

    EXPECT_EQ(Analyse().result, -3);
    EXPECT_EQ(w->Messages()[0], kCoefWarning);
    EXPECT_EQ(CurrentOf(ws()).taps[2], (q + 1) / 32767.0);
    EXPECT_EQ(CurrentOf(ws()).format, INT16);
}

TEST_F(AnalyseTextTest, FewerThanThreeValuesCountAsNone) {
    std::string text = Describe(FLT64);
    // Everything up to and including the opening brace is kept, and only two values follow it.
    text.resize(text.find('{') + 1);
    w->editor.text = text + " 0.5, 0.25 };\r\n";
    const auto coefs = CurrentOf(ws()).taps;

    // With fewer than three values no coefficients are taken. The text still differs from the
    // taps, so the coefficient warning is raised, but the taps are left as they were.
    EXPECT_EQ(Analyse().result, -3);
    EXPECT_EQ(w->Messages(), std::vector<std::string>{kCoefWarning});
    EXPECT_EQ(CurrentOf(ws()).taps, coefs);
}

TEST_F(AnalyseTextTest, EditorProblemsAndForeignTextFailWithTheirMessage) {
    const std::string description = Describe(FLT64);
    struct Case {
        const char* what;
        bool open;
        int openFailure;
        bool failGet;
        std::string text;
        const char* message;
        bool textRead;
    };
    // When open is false, openFailure chooses which editor failure is simulated. textRead marks
    // the only case in which text was actually fetched and looked at.
    const Case cases[] = {
        {"editor cannot be opened", false, -2, false, "", "Unexpected Error...", false},
        {"editor cannot be initialised", false, -3, false, "", "Unexpected Error...", false},
        {"empty editor", true, 0, false, "", "Nothing inside the Filter Editor window!", false},
        {"one character more than taken", true, 0, false,
         description + std::string(kEditorTextLimit + 1 - description.size(), ' '),
         "Sorry, too many things inside the Filter Editor window!", false},
        {"text cannot be fetched", true, 0, true, description,
         "Sorry, could not extract significant parameters...", false},
        {"no marker", true, 0, false, "Filter\r\nType = LowPass, fc = 1000 @ fs = 48000\r\n",
         "Sorry, not a valid Ondela specification...", true},
    };
    // One fixture serves every case, so the log and each editor field are reset on each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->log.clear();
        w->editor.open = c.open;
        w->editor.openFailure = c.openFailure;
        w->editor.failGetText = c.failGet;
        w->editor.text = c.text;
        const FilterSpec spec = CurrentOf(ws()).request;
        const auto coefs = CurrentOf(ws()).taps;

        // Every case fails with -1 and exactly one message, and leaves the request and the taps
        // untouched.
        EXPECT_EQ(Analyse().result, -1);
        EXPECT_EQ(w->Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(CurrentOf(ws()).request.f1, spec.f1);
        EXPECT_EQ(CurrentOf(ws()).taps, coefs);
        // The flag is cleared only once a text was read.
        EXPECT_EQ(ws().Current().GoesWithRequest(), !c.textRead);
    }
}

// With the editor closed, Analyse opens it, gives it the description and analyses that text,
// raising no message.
TEST_F(AnalyseTextTest, ClosedEditorIsOpenedAndGivenTheDescription) {
    Describe(FLT64);
    w->editor.open = false;
    w->editor.text.clear();
    EXPECT_EQ(Analyse().result, n);
    EXPECT_TRUE(w->editor.open);
    EXPECT_TRUE(w->Messages().empty());
}

// Exactly kEditorTextLimit characters are still accepted.
TEST_F(AnalyseTextTest, LongestTextTakenIsRead) {
    std::string text = Describe(FLT64);
    text.resize(kEditorTextLimit, ' ');
    w->editor.text = text;
    EXPECT_EQ(Analyse().result, n);
    EXPECT_TRUE(w->Messages().empty());
    // m_text must hold the limit plus a terminator, which sits right after the last character
    // taken.
    EXPECT_EQ(ws().m_text[kEditorTextLimit], '\0');
}

}  // namespace
}  // namespace ondela
