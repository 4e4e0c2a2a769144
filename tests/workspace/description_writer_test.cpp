/*
 * Tests the description of a filter and its editor title. BuildDescription fills the session's
 * text buffer with a date line, a PARAMETERS header that depends on the type and origin, and a C
 * array of coefficients in the current format, all with CR LF line ends. DescriptionBuffer takes
 * text in pieces, cuts each piece at kPieceLimit and refuses whole pieces once capacity minus
 * margin would be passed. ShowInEditor clears the editor, then sets the title from FilterTitle and
 * the text. The free DescribeFilter and FilterTitle work on a CurrentFilter value, and
 * ReadDescription parses their text back. The clock is fixed through m_clock and TZ is set to UTC,
 * so the date line never varies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design_engine.h"
#include "tests/support/session_access.h"
#include "tests/workspace/workspace_fakes.h"
#include "workspace/coef_format.h"
#include "workspace/description_reader.h"
#include "workspace/description_writer.h"
#include "workspace/design_session.h"

namespace ondela {
namespace {

using testing::Spec;
using testing::WiredWorkspace;

// The time that m_clock returns in the fixture, so that the date line is the same on every run.
constexpr std::time_t k7May2026At0905 = 1778144700;  // UTC

// The time stamp is local time; the expected texts are written for UTC.
void UseUtc() {
    // localtime only takes up a changed TZ after tzset.
    setenv("TZ", "UTC", 1);
    tzset();
}

// Starts from a low pass at 1000 Hz marked valid and designed, without running any engine. Each
// test supplies its coefficients through Coefs.
class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseUtc();
        w = std::make_unique<WiredWorkspace>();
        ws().m_clock = [] { return k7May2026At0905; };
        CurrentOf(ws()).request = Spec{.f1 = 1000, .ripple = 0.5};
        // achieved is made a copy of request, so titles and headers built from either agree.
        CurrentOf(ws()).achieved = CurrentOf(ws()).request;
        CurrentOf(ws()).valid = true;
        CurrentOf(ws()).origin = FilterOrigin::Designed;
    }

    DesignSession& ws() { return w->ws; }

    // Sets the coefficients, their count and their format.
    void Coefs(const std::vector<double>& coefs, int format) {
        // The storage returned must hold at least the given count of taps, since the copy writes
        // that many.
        std::copy(coefs.begin(), coefs.end(), ws().TapsCovering(static_cast<int>(coefs.size())));
        CurrentOf(ws()).achieved.numCoefs = static_cast<int>(coefs.size());
        CurrentOf(ws()).format = static_cast<CoefFormat>(format);
    }

    // The text from "#define" on.
    std::string CoefficientBlock() {
        const std::string text(ws().Text());
        const auto at = text.find("#define");
        // The result is empty when there is no "#define", so a comparison fails and shows the
        // whole text.
        return at == std::string::npos ? std::string() : text.substr(at);
    }

    std::unique_ptr<WiredWorkspace> w;
};

// In INT16 each value is scaled by 32767 and truncated toward zero. So 0.5 gives 16383, 0.1 gives
// 3276, 0.001 gives 32 and -0.01 gives -327, as the expected rows show.
const std::vector<double> kNineTaps = {0.001, -0.01, 0.1, 0.5, 1.0, 0.5, 0.1, -0.01, 0.001};

// INT16 rows hold eight values, so the ninth starts a second row and is followed by the closing
// brace.
TEST_F(WriterTest, WholeDescriptionOfAShortFilter) {
    Coefs(kNineTaps, INT16);
    // The description is written in the filter's format.
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_EQ(CurrentOf(ws()).format, INT16);
    EXPECT_EQ(ws().Text(),
              "Ondela Filter Designed  :   7 may  2026 at  9: 5\r\n"
              "------------------------------------------------\r\n"
              "\r\n"
              "PARAMETERS\r\n"
              "----------\r\n"
              "Type = LowPass, fc = 1000 @ fs = 48000\r\n"
              "Attenuation = 60.000 dB, Ripple = 0.500 dB\r\n"
              "Max nb of Coefficients = 127\r\n"
              "\r\n"
              "COEFFICIENTS\r\n"
              "------------\r\n"
              "\r\n"
              "#define NBCOEFS 9\r\n"
              "\r\n"
              "static short m_firCoefs[NBCOEFS] = {\r\n"
              "        32,  -327,  3276, 16383, 32767, 16383,  3276,  -327,\r\n"
              "        32 };\r\n");
    // m_textSize counts the characters without the terminator that follows them.
    EXPECT_EQ(ws().m_textSize, static_cast<int>(ws().Text().size()));
    EXPECT_EQ(ws().m_text[ws().m_textSize], '\0');
    EXPECT_EQ(ws().m_textOverflow, 0);
}

TEST_F(WriterTest, RowsForNoneAndOneCoefficient) {
    // No coefficient count: the array is opened and never closed.
    Coefs(kNineTaps, FLT32);
    CurrentOf(ws()).achieved.numCoefs = 0;
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_EQ(CoefficientBlock(), "#define NBCOEFS 0\r\n\r\nstatic float m_firCoefs[NBCOEFS] = {");

    Coefs({0.1}, FLT64);
    // Before writing, BuildDescription looks at taps 1 to 3. Without this second tap it would
    // return 0 and the one-value row would never be written.
    CurrentOf(ws()).taps[1] = 0.2;  // indexes 1 to 3 tell whether there is a filter at all
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_EQ(CoefficientBlock(),
              "#define NBCOEFS 1\r\n\r\nstatic double m_firCoefs[NBCOEFS] = {\r\n"
              "     1.0000000000000001e-001 };\r\n");

    // INT32 scales by 2147483647 and truncates. 0.25 gives 536870911 and -0.5 gives -1073741823,
    // each in an eleven-character column.
    Coefs({0.25, -0.5, 0.25}, INT32);
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_EQ(CoefficientBlock(),
              "#define NBCOEFS 3\r\n\r\nstatic int m_firCoefs[NBCOEFS] = {\r\n"
              "      536870911,-1073741823,  536870911 };\r\n");
}

// 4095 doubles, four to a row, make 1023 full rows plus one more, so 1024 rows. The last value,
// -0.123456789 / 4095, is -3.0148178...e-005.
TEST_F(WriterTest, LongestDesignFitsInOneThousandAndTwentyFourRows) {
    std::vector<double> coefs(4095);
    for (size_t i = 0; i < coefs.size(); ++i) coefs[i] = -0.123456789 / (1.0 + i);
    Coefs(coefs, FLT64);
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_EQ(ws().m_textOverflow, 0);
    const std::string block = CoefficientBlock();
    size_t rows = 0;
    // Each row begins with CR LF and four spaces, which no header line does.
    for (size_t at = block.find("\r\n    "); at != std::string::npos;
         at = block.find("\r\n    ", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 1024u);
    EXPECT_TRUE(block.ends_with(",-3.0148178021978022e-005 };\r\n"))
        << block.substr(block.size() - 80);
    EXPECT_LT(ws().m_textSize, kTextCapacity - kTextMargin);
}

// All of taps 1 to 3 being zero means there is no filter: the call returns 0 and logs nothing,
// whatever taps 0 and 4 hold.
TEST_F(WriterTest, NoFilterWithoutCoefficientsOneToThree) {
    Coefs({0.7, 0.0, 0.0, 0.0, 0.3}, FLT64);  // index 0 is not examined
    // A size set in advance shows whether the buffer was written at all.
    ws().m_textSize = 55;
    EXPECT_EQ(ws().BuildDescription(), 0);
    EXPECT_EQ(ws().m_textSize, 55);  // nothing was touched
    EXPECT_TRUE(w->Messages().empty());
}

// A buffer already holding used characters (whole pieces of at most kPieceLimit).
DescriptionBuffer FilledTo(int used) {
    DescriptionBuffer buffer;
    for (; used >= kPieceLimit; used -= kPieceLimit)
        EXPECT_TRUE(buffer.Append(std::string(kPieceLimit, 'a')));
    EXPECT_TRUE(buffer.Append(std::string(static_cast<std::size_t>(used), 'a')));
    return buffer;
}

TEST(DescriptionBuffer, OverflowStopsAtAWholePiece) {
    const std::string value = CoefValueText(0.1, FLT64, false);
    // The fill stops 30 characters short of capacity minus margin. The first value fits in that
    // space; the second would cross the limit.
    const int start = kTextCapacity - kTextMargin - 30;
    DescriptionBuffer buffer = FilledTo(start);
    EXPECT_TRUE(buffer.Append(value));
    EXPECT_FALSE(buffer.Append(value));  // would reach into the last 80 bytes
    EXPECT_TRUE(buffer.Full());
    // Once an append has been refused the buffer stays full, and every later append fails.
    EXPECT_FALSE(buffer.AppendFormatted("%d", 1));  // nothing more, however small
    EXPECT_EQ(buffer.Text().size(), static_cast<std::size_t>(start) + value.size());
    EXPECT_EQ(buffer.Text().substr(static_cast<std::size_t>(start)), value);
}

TEST(DescriptionBuffer, LineEndsNeverRunPastTheCapacity) {
    // The margin test alone would let this piece in; its CRs would not fit.
    const std::string lines(5000, '\n');
    DescriptionBuffer buffer = FilledTo(kTextCapacity - kTextMargin - 5001);
    EXPECT_FALSE(buffer.Append(lines));
    EXPECT_TRUE(buffer.Full());
    EXPECT_EQ(buffer.Text().size(), static_cast<std::size_t>(kTextCapacity - kTextMargin - 5001));
}

TEST(DescriptionBuffer, PiecesAreCutAtThePieceLimitAndGetCarriageReturns) {
    DescriptionBuffer buffer;
    // A 20000-character piece is cut down to kPieceLimit characters instead of being refused.
    EXPECT_TRUE(buffer.Append(std::string(20000, 'x')));
    EXPECT_EQ(buffer.Text().size(), static_cast<std::size_t>(kPieceLimit));
    DescriptionBuffer lines;
    EXPECT_TRUE(lines.AppendFormatted("a\n%d\n\n", 7));
    EXPECT_EQ(lines.Text(), "a\r\n7\r\n\r\n");
}

// The day and hour are padded to two places and the minute to one with spaces, as "  9: 5" and "
// 0: 0" show. Months are lowercase, with a dot after the short forms but none after "may".
TEST_F(WriterTest, DateLineSpellsMonthsAndPadsWithSpaces) {
    struct Case {
        std::time_t t;
        const char* line;
    };
    const Case cases[] = {
        {k7May2026At0905, "Ondela Filter Designed  :   7 may  2026 at  9: 5\r\n"},
        {1798243140, "Ondela Filter Designed  :  25 dec. 2026 at 23:59\r\n"},
        {1769817600, "Ondela Filter Designed  :  31 jan. 2026 at  0: 0\r\n"},
    };
    Coefs(kNineTaps, INT16);
    for (const Case& c : cases) {
        // The case is captured by reference; it lives through the call made in the same iteration.
        ws().m_clock = [&c] { return c.t; };
        ASSERT_EQ(ws().BuildDescription(), 1);
        const std::string text(ws().Text());
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.line);
    }
}

// Band types write fc1 and fc2, a half band drops fc and the ripple, and origin None writes only
// the type and fs. An entered spec that fails the check is written like origin None.
TEST_F(WriterTest, HeaderForEachKindOfFilter) {
    struct Case {
        const char* what;
        FilterSpec spec;
        int fromSpec;
        const char* parameters;  // the lines after "----------"
    };
    const Case cases[] = {
        {"high pass",
         Spec{.type = HighPass,
              .f1 = 2205.5,
              .attenuation = 80,
              .ripple = 0.1,
              .maxCoefs = 255,
              .fs = 44100},
         1,
         "Type = HighPass, fc = 2205.5 @ fs = 44100\r\n"
         "Attenuation = 80.000 dB, Ripple = 0.100 dB\r\n"
         "Max nb of Coefficients = 255\r\n"},
        {"band stop",
         Spec{.type = BandStop,
              .f1 = 1000,
              .f2 = 2000,
              .attenuation = 40,
              .ripple = 1,
              .maxCoefs = 63,
              .fs = 8000},
         1,
         "Type = BandStop, fc1 = 1000, fc2 = 2000 @ fs = 8000\r\n"
         "Attenuation = 40.000 dB, Ripple = 1.000 dB\r\n"
         "Max nb of Coefficients = 63\r\n"},
        {"half band", Spec{.type = HalfBand, .f1 = 12000, .attenuation = 100, .ripple = 0.01}, 1,
         "Type = HalfBand, fs = 48000\r\n"
         "Attenuation = 100.000 dB\r\n"
         "Max nb of Coefficients = 127\r\n"},
        {"coefficient analysis", Spec{.type = BandPass, .f1 = 1000, .f2 = 2000, .ripple = 0.5}, 0,
         "Type = BandPass, fs = 48000\r\n"},
        // An entered specification that does not validate turns the description into a
        // coefficient analysis.
        {"invalid entry", Spec{.f1 = 0, .ripple = 0.5}, 1, "Type = LowPass, fs = 48000\r\n"},
    };
    Coefs(kNineTaps, INT16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOf(ws()).request = c.spec;
        CurrentOf(ws()).origin = c.fromSpec ? FilterOrigin::Designed : FilterOrigin::None;
        ASSERT_EQ(ws().BuildDescription(), 1);
        const std::string text(ws().Text());
        // The +12 skips the ten dashes and their CR LF; to + 2 keeps the CR LF that ends the last
        // parameter line.
        const auto from = text.find("----------\r\nType") + 12;
        const auto to = text.find("\r\n\r\nCOEFFICIENTS");
        EXPECT_EQ(text.substr(from, to + 2 - from), c.parameters);
    }
}

// The request has f1 = 3000 and f2 = 1000, yet the header shows 1000 then 3000 while the request
// itself stays reversed.
TEST_F(WriterTest, ReversedBandEdgesAreWrittenAscendingWithoutTouchingTheRequest) {
    Coefs(kNineTaps, INT16);
    CurrentOf(ws()).request = Spec{.type = BandStop, .f1 = 3000, .f2 = 1000, .ripple = 0.5};
    ASSERT_EQ(ws().BuildDescription(), 1);
    EXPECT_NE(ws().Text().find("Type = BandStop, fc1 = 1000, fc2 = 3000 @ fs = 48000\r\n"),
              std::string::npos);
    // Writing a description shows nothing: the window's fields keep showing the request.
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(ws().Current().request.f1, 3000.0);
}

TEST_F(WriterTest, NoHeaderWithoutTypeOrSamplingFrequency) {
    Coefs(kNineTaps, INT16);
    // A type of 0, or a sampling frequency as small as 0.00005, is refused with "No valid Filter
    // designed".
    for (const Spec& s : {Spec{.type = static_cast<FilterType>(0), .f1 = 1000, .ripple = 0.5},
                          Spec{.f1 = 1000, .ripple = 0.5, .fs = 0.00005}}) {
        w->log.clear();
        CurrentOf(ws()).request = s;
        EXPECT_EQ(ws().BuildDescription(), 0);
        EXPECT_EQ(w->Messages(), std::vector<std::string>{"No valid Filter designed"});
    }
}

TEST_F(WriterTest, UnknownFormatIsWrittenAsDoubles) {
    // The -1 given to Coefs is overwritten at once by the unnamed format 9.
    Coefs(kNineTaps, -1);
    CurrentOf(ws()).format = static_cast<CoefFormat>(9);
    ASSERT_EQ(ws().BuildDescription(), 1);
    // The session's format is reset to FLT64 to match the doubles that were written.
    EXPECT_EQ(CurrentOf(ws()).format, FLT64);
    EXPECT_NE(CoefficientBlock().find("static double"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// FilterTitle

TEST_F(WriterTest, TitleForEachKindOfFilterAndOrigin) {
    struct Case {
        const char* what;
        FilterSpec spec;
        FilterSpec work;
        int fromSpec;
        const char* title;
    };
    const FilterSpec lp = Spec{.f1 = 1000, .ripple = 0.5};
    const FilterSpec bp = Spec{.type = BandPass, .f1 = 1000, .f2 = 3000, .ripple = 0.5};
    const FilterSpec hb = Spec{.type = HalfBand, .f1 = 12000, .ripple = 0.01};
    FilterSpec lpWork = Spec{.f1 = 1012.7, .attenuation = 61.234, .ripple = 0.4321};
    lpWork.numCoefs = 101;
    FilterSpec bpWork = Spec{
        .type = BandPass, .f1 = 1234.5678, .f2 = 3456.789, .attenuation = 58.01, .ripple = 0.0123};
    bpWork.numCoefs = 121;
    FilterSpec hbWork = Spec{.type = HalfBand, .f1 = 11900, .attenuation = 72.34, .ripple = 0.001};
    hbWork.numCoefs = 51;
    FilterSpec noEdges = bpWork;
    noEdges.f2 = 0.0;
    FilterSpec invalidWork = lpWork;
    invalidWork.fs = 0.0;
    FilterSpec deepWork = lpWork;
    deepWork.attenuation = 130.0;
    FilterSpec noEdge = lpWork;
    noEdge.f1 = 0.0;

    // A design shows the request with the achieved count; the half band's entered attenuation
    // defaults to 60. An analysis shows achieved values rounded, for example 1012.7 as 1013,
    // 61.234 as 61.2 and 0.4321 as 0.432. A missing achieved edge gives the entered count 127 and
    // "NOT COHERENT". Achieved values with fs = 0 also fall back to 127, and an attenuation of 130
    // is shown as 120.
    const Case cases[] = {
        {"half band analysis", hb, hbWork, 0,
         "FIR_51_FLT32 HalfBand fs=48000 Att=72.3dB COEF ANALYSIS"},
        {"half band design", hb, hbWork, 1, "FIR_51_FLT32 HalfBand fs=48000 Att=60dB"},
        {"low pass analysis", lp, lpWork, 0,
         "FIR_101_FLT32 LowPass fs=48000 fc=1013 Att=61.2dB Rip=0.432dB COEF ANALYSIS"},
        {"low pass design", lp, lpWork, 1,
         "FIR_101_FLT32 LowPass fs=48000 fc=1000 Att=60dB Rip=0.5dB"},
        {"low pass without a measured edge: the entered count", lp, noEdge, 1,
         "FIR_127_FLT32 LowPass fs=48000 fc=1000 NOT COHERENT"},
        {"band pass analysis", bp, bpWork, 0,
         "FIR_121_FLT32 BandPass fs=48000 fc1=1234.57 fc2=3457 Att=58dB Rip=0.0123dB COEF "
         "ANALYSIS"},
        {"band pass design", bp, bpWork, 1,
         "FIR_121_FLT32 BandPass fs=48000 fc1=1000 fc2=3000 Att=60dB Rip=0.5dB"},
        {"band pass without a measured upper edge", bp, noEdges, 1,
         "FIR_121_FLT32 BandPass fs=48000 fc1=1000 fc2=3000 NOT COHERENT"},
        {"achieved values that do not validate give the entered count", lp, invalidWork, 1,
         "FIR_127_FLT32 LowPass fs=48000 fc=1000 Att=60dB Rip=0.5dB"},
        {"achieved levels are shown as validation limits them", lp, deepWork, 0,
         "FIR_101_FLT32 LowPass fs=48000 fc=1013 Att=120dB Rip=0.432dB COEF ANALYSIS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOf(ws()).request = c.spec;
        CurrentOf(ws()).achieved = c.work;
        CurrentOf(ws()).origin = c.fromSpec ? FilterOrigin::Designed : FilterOrigin::None;
        CurrentOf(ws()).format = FLT32;
        std::string title;
        // FilterTitle returns 1 when it has built a title.
        EXPECT_EQ(ws().FilterTitle(title), 1);
        EXPECT_EQ(title, c.title);
        // The title never changes what the coefficients achieved.
        EXPECT_EQ(CurrentOf(ws()).achieved.attenuation, c.work.attenuation);
        EXPECT_EQ(CurrentOf(ws()).achieved.fs, c.work.fs);
    }
}

TEST_F(WriterTest, NoTitleWithoutAValidFilterOrSpecification) {
    std::string title = "old";
    CurrentOf(ws()).valid = false;
    // A refusal also empties the title passed in.
    EXPECT_EQ(ws().FilterTitle(title), 0);
    EXPECT_EQ(title, "");
    CurrentOf(ws()).valid = true;
    CurrentOf(ws()).request.fs = -1.0;
    EXPECT_EQ(ws().FilterTitle(title), 0);
}

// ---------------------------------------------------------------------------------------------
// ShowInEditor

TEST_F(WriterTest, EditorReceivesTitleAndText) {
    Coefs(kNineTaps, INT16);
    ASSERT_EQ(ws().ShowInEditor(), 1);
    EXPECT_EQ(w->editor.title, "FIR_9_INT16 LowPass fs=48000 fc=1000 Att=60dB Rip=0.5dB");
    EXPECT_EQ(w->editor.text, ws().Text());
    EXPECT_TRUE(w->editor.text.ends_with("        32 };\r\n"));
    // The editor is cleared before it receives the title and the text.
    EXPECT_EQ(w->log.front(), "ClearEditorText");
    EXPECT_TRUE(w->Messages().empty());
}

// Every case returns 0 and leaves the editor text empty instead of "stale". Only "no filter yet"
// sets a default title. A missing sampling frequency raises two messages: the header check fails
// first, then the coefficient check.
TEST_F(WriterTest, EditorStaysEmptyWhenThereIsNothingToShow) {
    struct Case {
        const char* what;
        int filterValid;
        bool coefs;
        double fs;
        std::vector<std::string> messages;
        std::string title;
    };
    const Case cases[] = {
        {"no filter yet",
         0,
         true,
         48000,
         {"No filter designed yet, opening empty Editor window"},
         "FIR View Edit Window"},
        {"no coefficients", 1, false, 48000, {"No valid Filter coefs available"}, ""},
        {"no sampling frequency",
         1,
         true,
         0,
         {"No valid Filter designed", "No valid Filter coefs available"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is run again to get a fresh workspace for each case, since the fixture would
        // otherwise carry state over.
        SetUp();
        if (c.coefs) Coefs(kNineTaps, INT16);
        CurrentOf(ws()).valid = c.filterValid;
        CurrentOf(ws()).request.fs = c.fs;
        w->editor.text = "stale";
        EXPECT_EQ(ws().ShowInEditor(), 0);
        EXPECT_EQ(w->Messages(), c.messages);
        EXPECT_EQ(w->editor.title, c.title);
        EXPECT_EQ(w->editor.text, "");
    }
}

TEST_F(WriterTest, EditorIsRefusedATitleThatCannotBeMade) {
    Coefs(kNineTaps, INT16);
    // ShowInEditor returns 0 here even though a header could be written, because the title step
    // fails.
    CurrentOf(ws()).request.f1 = 0.0;  // a low pass at 0 Hz: the header writes a coefficient
                                       // analysis, but the entered specification gives no title
    EXPECT_EQ(ws().ShowInEditor(), 0);
    EXPECT_EQ(w->Messages(), std::vector<std::string>{"Sorry... This filter is not valid!"});
}

// ---------------------------------------------------------------------------------------------
// DescribeFilter and FilterTitle on filter values

// A filter of four taps that a writer can describe: designed from a band pass whose edges were
// entered the wrong way round and whose attenuation was typed negative.
CurrentFilter FourTapBandPass() {
    CurrentFilter f;
    f.request = Spec{.type = BandPass,
                     .f1 = 3000,
                     .f2 = 1000,
                     .attenuation = -50,
                     .ripple = 0.5,
                     .maxCoefs = 63,
                     .fs = 8000};
    f.achieved = f.request;
    f.achieved.numCoefs = 4;
    f.taps = {0.25, -0.5, 0.25, 0.125};
    f.format = FLT32;
    f.origin = FilterOrigin::Designed;
    // Written as the "Targets met in = INT16" line, with no word after the format.
    f.targetsMetIn = TargetsMetIn{INT16, std::nullopt};
    return f;
}

// The date line for time 0 in UTC, the time each DescribeFilter call here is given.
constexpr const char* kEpochLine = "Ondela Filter Designed  :   1 jan. 1970 at  0: 0\r\n";

// A designed filter writes its request as checked: edges ascending, an attenuation of -50 written
// as 50.000, plus the Targets line. Loaded coefficients, or a request that fails the check, give
// only the type and the rate.
TEST(DescribeFilter, WholeTextsOfFilterValues) {
    UseUtc();
    CurrentFilter loaded = FourTapBandPass();
    loaded.request = Spec{};
    loaded.taps = {0.001, -0.01, 0.1, 0.5, 1.0};
    loaded.format = INT16;
    loaded.origin = FilterOrigin::LoadedCoefs;  // its record of a search is not written
    CurrentFilter unchecked = loaded;
    unchecked.request.f1 = 0.0;  // a low pass at 0 Hz does not pass the check
    unchecked.origin = FilterOrigin::Designed;
    unchecked.targetsMetIn.reset();
    const std::string head = std::string(kEpochLine) +
                             "------------------------------------------------\r\n"
                             "\r\n"
                             "PARAMETERS\r\n"
                             "----------\r\n";
    const std::string int16List =
        "\r\nCOEFFICIENTS\r\n------------\r\n\r\n#define NBCOEFS 5\r\n\r\n"
        "static short m_firCoefs[NBCOEFS] = {\r\n"
        "        32,  -327,  3276, 16383, 32767 };\r\n";
    struct Case {
        const char* what;
        CurrentFilter filter;
        std::string text;
    };
    const Case cases[] = {
        {"designed: the request as checked, and the format met in", FourTapBandPass(),
         head + "Type = BandPass, fc1 = 1000, fc2 = 3000 @ fs = 8000\r\n"
                "Attenuation = 50.000 dB, Ripple = 0.500 dB\r\n"
                "Max nb of Coefficients = 63\r\n"
                "Targets met in = INT16\r\n"
                "\r\nCOEFFICIENTS\r\n------------\r\n\r\n#define NBCOEFS 4\r\n\r\n"
                "static float m_firCoefs[NBCOEFS] = {\r\n"
                "     2.50000000e-001,-5.00000000e-001, 2.50000000e-001, 1.25000000e-001 };\r\n"},
        {"loaded coefficients: type and rate only", loaded,
         head + "Type = LowPass, fs = 48000\r\n" + int16List},
        {"a request that does not pass the check", unchecked,
         head + "Type = LowPass, fs = 48000\r\n" + int16List},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the time used for the date line.
        const DescriptionText d = DescribeFilter(c.filter, 0);
        EXPECT_FALSE(d.missing.has_value());
        EXPECT_FALSE(d.cut);
        EXPECT_EQ(d.text, c.text);
    }
}

// Zero taps 1 to 3 give kNoCoefs, even when there are exactly four taps. A missing type or a
// near-zero rate gives kNoRequest, and no text is produced.
TEST(DescribeFilter, NoDescriptionAndWhy) {
    struct Case {
        const char* what;
        std::vector<double> taps;
        FilterSpec request;
        NoDescription why;
    };
    const Case cases[] = {
        {"taps 1 to 3 zero", {0.7, 0.0, 0.0, 0.0, 0.3}, Spec{}, NoDescription::kNoCoefs},
        {"taps 1 to 3 zero in four", {0.7, 0.0, 0.0, 0.0}, Spec{}, NoDescription::kNoCoefs},
        {"no type",
         {0.1, 0.2, 0.3, 0.4},
         Spec{.type = static_cast<FilterType>(0)},
         NoDescription::kNoRequest},
        {"no rate", {0.1, 0.2, 0.3, 0.4}, Spec{.fs = 0.00005}, NoDescription::kNoRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentFilter f = FourTapBandPass();
        f.taps = c.taps;
        f.request = c.request;
        const DescriptionText d = DescribeFilter(f, 0);
        EXPECT_EQ(d.missing, c.why);
        EXPECT_TRUE(d.text.empty());
    }
}

TEST(DescribeFilter, FewerThanFourTapsAreWrittenAsTheyStand) {
    CurrentFilter f = FourTapBandPass();
    // With two taps, both zero, the check on taps 1 to 3 does not refuse, and both taps are
    // written.
    f.taps = {0.0, 0.0};
    DescriptionText d = DescribeFilter(f, 0);
    EXPECT_FALSE(d.missing.has_value());
    EXPECT_TRUE(
        d.text.ends_with("#define NBCOEFS 2\r\n\r\nstatic float m_firCoefs[NBCOEFS] = {\r\n"
                         "     0.00000000e+000, 0.00000000e+000 };\r\n"))
        << d.text;
    // With no taps the array is opened and never closed, as in BuildDescription.
    f.taps.clear();
    d = DescribeFilter(f, 0);
    EXPECT_TRUE(d.text.ends_with("#define NBCOEFS 0\r\n\r\nstatic float m_firCoefs[NBCOEFS] = {"))
        << d.text;
}

TEST(DescribeFilter, UnknownFormatIsWrittenAsDoublesAndATooLongListIsCut) {
    CurrentFilter f = FourTapBandPass();
    f.format = static_cast<CoefFormat>(9);
    DescriptionText d = DescribeFilter(f, 0);
    EXPECT_TRUE(d.text.ends_with(
        "static double m_firCoefs[NBCOEFS] = {\r\n"
        "     2.5000000000000000e-001,-5.0000000000000000e-001, 2.5000000000000000e-001, "
        "1.2500000000000000e-001 };\r\n"));

    // 20000 doubles of 24 characters each do not fit: the text ends at a whole value.
    f.taps.assign(20000, 0.5);
    f.format = FLT64;
    d = DescribeFilter(f, 0);
    EXPECT_TRUE(d.cut);
    EXPECT_FALSE(d.missing.has_value());
    // The last piece that fit is a value or the start of a row.
    EXPECT_TRUE(d.text.ends_with(" 5.0000000000000000e-001,") || d.text.ends_with("\r\n    "))
        << d.text.substr(d.text.size() - 40);
    EXPECT_LT(d.text.size(), static_cast<std::size_t>(kTextCapacity - kTextMargin));
    EXPECT_NE(d.text.find("#define NBCOEFS 20000\r\n"), std::string::npos);
}

TEST(DescribeFilter, ReadsBackAsTheFilterItDescribes) {
    const CurrentFilter f = FourTapBandPass();
    const DescriptionText d = DescribeFilter(f, 0);
    // The text is parsed back into a specification, a format, the coefficients and the Targets
    // line.
    const DescriptionContents read = ReadDescription(d.text.c_str());
    EXPECT_EQ(read.parameterCount, 5);
    EXPECT_EQ(read.spec.type, BandPass);
    // The edges and attenuation read back as checked (1000, 3000, 50), not as entered in the
    // request.
    EXPECT_EQ(read.spec.f1, 1000.0);
    EXPECT_EQ(read.spec.f2, 3000.0);
    EXPECT_EQ(read.spec.attenuation, 50.0);
    EXPECT_EQ(read.spec.maxCoefs, 63);
    EXPECT_EQ(read.coefCount, 4);
    EXPECT_EQ(read.format, FLT32);
    EXPECT_EQ(read.coefs, f.taps);  // each is exact in single precision
    ASSERT_TRUE(read.targetsMetIn.has_value());
    EXPECT_EQ(read.targetsMetIn->format, INT16);
    EXPECT_FALSE(read.targetsMetIn->word.has_value());
}

// The value form returns no title for origin None or a request that fails the check. EditedCoefs
// titles use the achieved values and end in COEF ANALYSIS. A format with no name leaves "FIR_4_"
// empty after the count.
TEST(FilterTitleOfAValue, EachOriginAndRequest) {
    CurrentFilter designed = FourTapBandPass();
    designed.achieved.f1 = 1012.5;
    designed.achieved.f2 = 2990.25;
    designed.achieved.attenuation = 51.25;
    designed.achieved.ripple = 0.375;
    CurrentFilter edited = designed;
    edited.origin = FilterOrigin::EditedCoefs;
    CurrentFilter none = designed;
    none.origin = FilterOrigin::None;
    CurrentFilter noRate = designed;
    noRate.request.fs = 0.0;
    CurrentFilter unknownFormat = designed;
    unknownFormat.format = static_cast<CoefFormat>(9);
    struct Case {
        const char* what;
        CurrentFilter filter;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"designed: the request as checked", designed,
         "FIR_4_FLT32 BandPass fs=8000 fc1=1000 fc2=3000 Att=50dB Rip=0.5dB"},
        {"edited: the achieved values", edited,
         "FIR_4_FLT32 BandPass fs=8000 fc1=1012.5 fc2=2990 Att=51.2dB Rip=0.375dB COEF ANALYSIS"},
        {"no filter", none, std::nullopt},
        {"a request that does not pass the check", noRate, std::nullopt},
        {"a format without a name", unknownFormat,
         "FIR_4_ BandPass fs=8000 fc1=1000 fc2=3000 Att=50dB Rip=0.5dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FilterTitle(c.filter), c.title);
    }
}

}  // namespace
}  // namespace ondela
