// The one judgement of an export, over the designer's usual low pass (60 dB, 0.4 dB, 127 taps at
// 48 kHz): each refusal in turn, then the warnings of words chosen so that what they hold is
// clear by hand.
#include "workspace/export_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "tests/support/named_spec.h"
#include "tests/support/session_access.h"
#include "tests/workspace/recording_dialogs.h"
#include "workspace/design_session.h"

namespace ondela {
namespace {

class ExportGuardTest : public ::testing::Test {
  protected:
    ExportGuardTest() {
        ws.m_engine = &engine;
        ws.m_dialogs = &dialogs;
    }
    void Design() {
        CurrentOf(ws).request = testing::Spec{};
        ASSERT_TRUE(ws.CreateFromSpec().entered);
        ASSERT_TRUE(ws.Current().valid);
        ASSERT_EQ(ws.Current().Count(), 127);
        dialogs.messages.clear();
    }
    static ExportRequest Word(int wordBits, std::optional<int> fracBits = std::nullopt) {
        ExportRequest choices;
        choices.name = "lowpass";
        choices.fixed.wordBits = wordBits;
        choices.fixed.fracBits = fracBits;
        return choices;
    }

    DesignEngine engine;
    testing::RecordingDialogs dialogs;
    DesignSession ws;
};

TEST_F(ExportGuardTest, EachRefusalSaysWhy) {
    struct Case {
        const char* what;
        bool designed;
        // Changes the designed filter, what the front end knows of it, or the choices.
        std::function<void(DesignSession&, ExportSource&, ExportRequest&, ExportFormat&)> set;
        ExportRefusal refusal;
        std::string problem;
    };
    const auto nothing = [](DesignSession&, ExportSource&, ExportRequest&, ExportFormat&) {};
    const Case cases[] = {
        {"nothing designed", false, nothing, ExportRefusal::kNoFilter, ""},
        {"unreadable fields", true,
         [](DesignSession&, ExportSource& source, ExportRequest&, ExportFormat&) {
             source.unreadableFields = {"fs", "ripple"};
         },
         ExportRefusal::kUnreadableFields, ""},
        {"no coefficients", true,
         [](DesignSession& w, ExportSource&, ExportRequest&, ExportFormat&) {
             CurrentOf(w).achieved.numCoefs = 0;
         },
         ExportRefusal::kNoCoefficients, "There are no coefficients to quantise."},
        {"loaded coefficients without a rate", true,
         [](DesignSession& w, ExportSource& source, ExportRequest&, ExportFormat&) {
             CurrentOf(w).origin = FilterOrigin::LoadedCoefs;
             source.rate = 0.0;
         },
         ExportRefusal::kNoSamplingRate, ""},
        {"a tap that is no number", true,
         [](DesignSession& w, ExportSource&, ExportRequest&, ExportFormat&) {
             CurrentOf(w).taps[3] = std::nan("");
         },
         ExportRefusal::kCoefficients, "Coefficient 3 is not a number (NaN or infinite)."},
        {"identifier", true,
         [](DesignSession&, ExportSource&, ExportRequest& choices, ExportFormat&) {
             choices.name = "2nd_stage";
         },
         ExportRefusal::kExport, "does not start with a letter"},
        {"word", true,
         [](DesignSession&, ExportSource&, ExportRequest& choices, ExportFormat&) {
             choices.fixed.wordBits = 40;
         },
         ExportRefusal::kExport, "The word length must be from 2 to 32 bits; 40 was asked for."},
        {"format", true,
         [](DesignSession&, ExportSource&, ExportRequest& choices, ExportFormat& format) {
             format = ExportFormat::Cmsis;
             choices.fixed.wordBits = 12;
             choices.options.cmsisType = CmsisType::Q15;
         },
         ExportRefusal::kExport, "A q15_t header needs a 16-bit word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOf(ws) = CurrentFilter{};
        if (c.designed) Design();
        ExportSource source{48000.0, {}};
        ExportRequest choices = Word(16);
        ExportFormat format = ExportFormat::Csv;
        c.set(ws, source, choices, format);
        const ExportVerdict verdict = JudgeExport(ws, source, format, choices, "Ondela", "1.21");
        EXPECT_TRUE(verdict.Refused());
        EXPECT_EQ(verdict.refusal, c.refusal);
        EXPECT_NE(verdict.problem.find(c.problem), std::string::npos) << verdict.problem;
        EXPECT_EQ(verdict.unreadableFields, source.unreadableFields);
        EXPECT_TRUE(verdict.warnings.empty());
        EXPECT_TRUE(verdict.words.values.empty());
    }
    // The same loaded coefficients with the rate they came with are exported.
    Design();
    CurrentOf(ws).origin = FilterOrigin::LoadedCoefs;
    const ExportVerdict verdict =
        JudgeExport(ws, ExportSource{48000.0, {}}, ExportFormat::Csv, Word(16), "Ondela", "1.21");
    EXPECT_FALSE(verdict.Refused());
}

TEST_F(ExportGuardTest, WarningsOfTheWords) {
    Design();
    const std::vector<double> taps(ws.Current().Taps().begin(), ws.Current().Taps().end());
    // With 17 fraction bits a 16-bit word holds -32768 / 2^17 to 32767 / 2^17, about +-0.25: the
    // centre tap, about 0.42, and its neighbours, about 0.31, clip.
    int clipped = 0;
    for (const double c : taps) {
        const double q = std::round(std::ldexp(c, 17));
        clipped += q > 32767.0 || q < -32768.0;
    }
    ASSERT_EQ(clipped, 3);

    struct Case {
        const char* what;
        ExportRequest choices;
        std::vector<ExportWarningKind> kinds;
        std::string reason;  // of the first warning
    };
    using Kind = ExportWarningKind;
    const Case cases[] = {
        // 24-bit words (24 fraction bits) round by 2^-25 at most: the rounding noise of 127
        // taps lies near -135 dB.
        {"24 bits", Word(24), {}, ""},
        // 10-bit words (the centre tap, about 0.42, takes 10 fraction bits) round by up to 2^-11:
        // the noise of 127 taps lies near -50 dB, far above the -60 dB asked for.
        {"10 bits", Word(10), {Kind::kMissedTargets}, "stop-band attenuation "},
        // The three clipped taps lose 0.17 + 2 * 0.06 of their value: the pass band drops by
        // about 3 dB and the stop band rises to about -15 dB, still below it.
        {"saturated",
         Word(16, 17),
         {Kind::kMissedTargets, Kind::kSaturated},
         "stop-band attenuation "},
        // One integer bit and no fraction bits: every tap, none as large as 0.5, rounds to 0.
        {"all zero",
         Word(2, 0),
         {Kind::kNoFilter, Kind::kMissedTargets},
         "every coefficient rounds to zero or clips to a vanishing value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportVerdict verdict =
            JudgeExport(ws, ExportSource{}, ExportFormat::Csv, c.choices, "Ondela", "1.21");
        ASSERT_FALSE(verdict.Refused()) << verdict.problem;
        EXPECT_EQ(verdict.request.coefs, taps);
        EXPECT_EQ(verdict.request.design.program, "Ondela");
        EXPECT_EQ(verdict.request.design.targetAttenuation, 60.0);
        std::vector<Kind> kinds;
        for (const ExportWarning& w : verdict.warnings) {
            kinds.push_back(w.kind);
            EXPECT_EQ(w.word.wordBits, c.choices.fixed.wordBits);
            if (w.kind == Kind::kSaturated) {
                EXPECT_EQ(w.saturated, clipped);
                EXPECT_EQ(w.count, taps.size());
                EXPECT_EQ(w.word.fracBits, 17);
            }
            if (w.kind == Kind::kMissedTargets && c.kinds.front() == Kind::kNoFilter) {
                EXPECT_EQ(w.reason, "the words hold no filter");
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        if (!c.kinds.empty()) {
            EXPECT_EQ(verdict.warnings[0].reason.rfind(c.reason, 0), 0u)
                << verdict.warnings[0].reason;
        }
    }
    // Judging measured silently and left the filter as it was.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(std::vector<double>(ws.Current().Taps().begin(), ws.Current().Taps().end()), taps);
}

}  // namespace
}  // namespace ondela
