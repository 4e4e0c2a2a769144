// ondela-cli batch, run as a child process: each line's report against "design --json" of the same
// options, lines that cannot be designed reported by their number without stopping the others,
// the same reports whatever the number of threads, exit statuses, standard input and --output.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <vector>

#include "tests/cli/cli_json.h"
#include "tests/cli/cli_process.h"

namespace ondela {
namespace {

using testing::CliRun;
using testing::Lines;
using testing::ParseJson;
using testing::ReadFile;
using testing::RunChild;
using testing::RunCli;
using testing::Str;
using testing::TempDir;
using testing::WriteFile;

using Args = std::vector<std::string>;

// A line of the batch and the options of "design" it stands for.
struct Design {
    // One JSON object as batch reads it; a row may span two source lines.
    std::string line;
    // The same design as options of the design command, compared with the report of that line.
    Args options;
};

// The rows cover text frequencies ("8kHz", "44,1 kHz"), a band stop with f1 above f2, a half band
// whose null ripple matches leaving it out, and meet-in-format true matching the bare flag. The
// last two rows, fs 0 and 120 dB in 5 coefficients, yield no filter.
const Design kDesigns[] = {
    {R"({"type": "lowpass", "fs": 48000, "f1": "8kHz", "att": 60, "ripple": 0.5, "max-coefs": 63})",
     {"--type", "lowpass", "--fs", "48000", "--f1", "8kHz", "--att", "60", "--ripple", "0.5",
      "--max-coefs", "63"}},
    {R"({"type": "bandstop", "fs": "44,1 kHz", "f1": 9000, "f2": 3000, "att": 50,
         "ripple": 0.25, "max-coefs": 5000, "format": "int16"})",
     {"--type", "bandstop", "--fs", "44,1 kHz", "--f1", "9000", "--f2", "3000", "--att", "50",
      "--ripple", "0.25", "--max-coefs", "5000", "--format", "int16"}},
    {R"({"type": "halfband", "fs": 96000, "att": 80, "max-coefs": 99, "ripple": null})",
     {"--type", "halfband", "--fs", "96000", "--att", "80", "--max-coefs", "99"}},
    {R"({"type": "lowpass", "fs": 48000, "f1": 2000, "att": 55, "ripple": 0.5,
         "max-coefs": 127, "meet-in-format": true, "word-bits": 12, "rounding": "floor"})",
     {"--type", "lowpass", "--fs", "48000", "--f1", "2000", "--att", "55", "--ripple", "0.5",
      "--max-coefs", "127", "--meet-in-format", "--word-bits", "12", "--rounding", "floor"}},
    {R"({"type": "lowpass", "fs": 0, "f1": 8000, "att": 60, "ripple": 0.5, "max-coefs": 63})",
     {"--type", "lowpass", "--fs", "0", "--f1", "8000", "--att", "60", "--ripple", "0.5",
      "--max-coefs", "63"}},
    {R"({"type": "lowpass", "fs": 48000, "f1": 1, "att": 120, "ripple": 0.001, "max-coefs": 5})",
     {"--type", "lowpass", "--fs", "48000", "--f1", "1", "--att", "120", "--ripple", "0.001",
      "--max-coefs", "5"}},
};

std::string Joined(const std::vector<std::string>& lines) {
    // Every line, the last included, ends with "\n"; no lines give "".
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(BatchCommand, EachLineIsReportedAsDesignReportsIt) {
    TempDir dir;
    std::vector<std::string> lines;
    for (const Design& d : kDesigns) {
        // A design's options over two lines of this table are one line of the batch.
        std::string line = d.line;
        // p needs no initial value because the condition assigns it before use.
        for (std::size_t p; (p = line.find('\n')) != std::string::npos;) line[p] = ' ';
        lines.push_back(line);
    }
    WriteFile(dir / "designs.jsonl", Joined(lines));
    // Three jobs run the lines in parallel, yet the reports must still come out in line order.
    const CliRun batch = RunCli({"batch", dir / "designs.jsonl", "--jobs", "3"});
    EXPECT_EQ(batch.exitCode, 1) << batch.err;  // the last two produce no filter
    const std::vector<std::string> reports = Lines(batch.out);
    ASSERT_EQ(reports.size(), std::size(kDesigns));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        Args args = {"design"};
        args.insert(args.end(), kDesigns[i].options.begin(), kDesigns[i].options.end());
        args.push_back("--json");
        const CliRun design = RunCli(args);
        QJsonObject report = ParseJson(reports[i]);
        // Line numbers count from 1. Once "line" is removed, the rest must equal design's JSON
        // output field for field.
        EXPECT_EQ(report["line"].toInt(), static_cast<int>(i) + 1);
        report.remove("line");
        EXPECT_EQ(report, ParseJson(design.out));
    }
    EXPECT_EQ(batch.err, "");  // the designs' messages are in their reports only
}

TEST(BatchCommand, LinesThatCannotBeDesignedAreReportedByTheirNumber) {
    const std::string good =
        R"({"type": "lowpass", "fs": 48000, "f1": 8000, "att": 60, "ripple": 0.5, "max-coefs": 31})";
    struct Case {
        std::string line;
        std::string error;
    };
    // The errors come from three layers: JSON parsing (with a character position), the option
    // names and kinds, and the design's own checks, which name options with "--" as the design
    // command does.
    const Case cases[] = {
        {"lowpass 48000", "at character 1: a line must hold one JSON object, starting with '{'"},
        {R"({"type": "lowpass", "fs": 48000,})",
         "at character 33: a member's name in quotes was expected"},
        {R"({"type": "lowpass", "colour": "red"})",
         "unknown option \"colour\" (type, fs, f1, f2, att, ripple, max-coefs, format, "
         "meet-in-format, word-bits, frac-bits, rounding)"},
        {R"({"type": "lowpass", "type": "highpass"})", "\"type\" is given twice"},
        {R"({"type": "lowpass", "fs": true})",
         "\"fs\" takes a number or a string, not true or false"},
        {R"({"type": "lowpass", "fs": [48000]})",
         "at character 27: a value must be a number, a string, true, false or null"},
        {R"({"type": "bandpass", "fs": 48000, "f1": 8000, "att": 60, "ripple": 0.5, "max-coefs": 31})",
         "--f2 is required for a band pass or band stop"},
        {R"({"type": "lowpass", "fs": "fast", "f1": 8000, "att": 60, "ripple": 0.5, "max-coefs": 31})",
         "--fs: 'fast' is not a number"},
        {R"({"type": "lowpass", "fs": 48000, "f1": 8000, "att": 60, "ripple": 0.5, "max-coefs": 31, "meet-in-format": "yes"})",
         "\"meet-in-format\" is true or false"},
    };
    std::vector<std::string> lines = {good, ""};  // a blank line is skipped, but counted
    for (const Case& c : cases) lines.push_back(c.line);
    lines.push_back(good);
    TempDir dir;
    WriteFile(dir / "designs.jsonl", Joined(lines));
    const CliRun run = RunCli({"batch", dir / "designs.jsonl"});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> reports = Lines(run.out);
    // The blank line gives no report, so there is one report per case plus the two good lines.
    ASSERT_EQ(reports.size(), std::size(cases) + 2);
    EXPECT_EQ(ParseJson(reports.front())["status"].toInt(-9), 0);
    EXPECT_EQ(ParseJson(reports.back())["status"].toInt(-9), 0);
    // The last line's number counts the blank line too, so it equals lines.size().
    EXPECT_EQ(ParseJson(reports.back())["line"].toInt(), static_cast<int>(lines.size()));
    const std::vector<std::string> errLines = run.ErrLines();
    ASSERT_EQ(errLines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int number = static_cast<int>(i) + 3;
        const QJsonObject report = ParseJson(reports[i + 1]);
        EXPECT_EQ(report["line"].toInt(), number);
        EXPECT_EQ(Str(report["error"]), cases[i].error);
        // An error report holds only "line" and "error".
        EXPECT_EQ(report.size(), 2);
        EXPECT_EQ(errLines[i],
                  "ondela-cli batch: line " + std::to_string(number) + ": " + cases[i].error);
    }
}

TEST(BatchCommand, TheReportsAreTheSameOnOneThreadAsOnMany) {
    std::string lines;
    // Lines with i divisible by 3 are half bands, refused as the comment below says, so the run
    // exits with 1. For i = 1 the line is a lowpass with f1 3500, att 43 and 39 coefficients.
    for (int i = 0; i < 12; ++i) {
        lines += R"({"type": ")" + std::string(i % 3 == 0 ? "halfband" : "lowpass") +
                 R"(", "fs": 48000, "f1": )" + std::to_string(3000 + 500 * i) + R"(, "att": )" +
                 std::to_string(40 + 3 * i) + R"(, "ripple": 0.2, "max-coefs": )" +
                 std::to_string(31 + 8 * i) + "}\n";
    }
    TempDir dir;
    // A half band's edge is fs/4 whatever f1 says: those lines are refused.
    WriteFile(dir / "designs.jsonl", lines);
    const CliRun one = RunCli({"batch", dir / "designs.jsonl", "--jobs", "1"});
    const CliRun many = RunCli({"batch", dir / "designs.jsonl", "--jobs", "5"});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(many.exitCode, one.exitCode);
    // Identical stdout and stderr on one and five jobs show that the order never depends on
    // scheduling.
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(Lines(one.out).size(), 12u);
}

TEST(BatchCommand, ReadsStandardInputAndWritesTheOutputFile) {
    TempDir dir;
    WriteFile(
        dir / "designs.jsonl",
        R"({"type": "highpass", "fs": 8000, "f1": 3000, "att": 40, "ripple": 1, "max-coefs": 21})"
        "\n");
    const CliRun fromFile = RunCli({"batch", dir / "designs.jsonl"});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const std::string cli = ONDELA_CLI_PATH;
    // The shell gets the CLI as $0, the report file as $1 and the design file as $2. "-" makes
    // batch read standard input, which is redirected from the file.
    const CliRun fromStdin = RunChild({"/bin/sh", "-c", "\"$0\" batch - --output \"$1\" < \"$2\"",
                                       cli, dir / "reports.jsonl", dir / "designs.jsonl"});
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    // With --output, the reports go only to the file, and nothing to stdout.
    EXPECT_EQ(fromStdin.out, "");
    EXPECT_EQ(ReadFile(dir / "reports.jsonl"), fromFile.out);
}

TEST(BatchCommand, UsageErrorsExitWithTwoAndAMissingFileWithOne) {
    TempDir dir;
    WriteFile(dir / "empty.jsonl", "");
    struct Case {
        Args args;
        int exitCode;
        std::string err;
    };
    // A usage error exits with 2, a file that cannot be read with 1, and an empty file with 0 and
    // no output.
    const Case cases[] = {
        {{"batch"}, 2, "ondela-cli batch: no filter file given"},
        {{"batch", dir / "empty.jsonl", "--jobs", "0"},
         2,
         "ondela-cli batch: --jobs: '0' is not a whole number from 1 to 1024"},
        {{"batch", dir / "missing.jsonl"},
         1,
         "ondela-cli batch: " + (dir / "missing.jsonl") + ": No such file or directory"},
        {{"batch", dir / "empty.jsonl"}, 0, ""},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        // Only the first line of stderr is compared.
        EXPECT_EQ(run.err.empty() ? "" : run.ErrLines().front(), c.err);
    }
}

}  // namespace
}  // namespace ondela
