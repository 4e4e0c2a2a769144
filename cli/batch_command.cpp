/*
 * Implements the batch subcommand. The whole input is read first, and each non-blank line is
 * parsed as a flat JSON object and turned into the command-line options of design. Every readable
 * design then runs together in DesignTypedMany with the chosen number of jobs. Results are matched
 * back to lines by a running index, so each line, in input order, gives either its one-line JSON
 * report or an error object. The exit status is success only when every line produced a filter and
 * the output was written.
 */
#include "cli/batch_command.h"

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/design_command.h"
#include "cli/filter_report.h"
#include "cli/json_reader.h"
#include "cli/json_writer.h"
#include "numbers/number_text.h"
#include "workspace/parallel_jobs.h"
#include "workspace/typed_design.h"

namespace ondela::cli {

namespace {

constexpr const char* kUsage = "ondela-cli batch FILE|- [--jobs N] [--output OUT]";

// The upper bound that ReadOptions checks --jobs against, the same as in the help text.
constexpr int kMaxJobs = 1024;

// The options of "design" a line may hold, as its members' names.
const char* const kDesignOptions[] = {
    "type",           "fs",        "f1",        "f2",      "att", "ripple", "max-coefs", "format",
    "meet-in-format", "word-bits", "frac-bits", "rounding"};

// One line of the input that holds a design: its number and what it asks for, or why it cannot
// be read.
struct BatchLine {
    int number = 0;
    // Set only when the line became options that ReadDesignOptions accepted.
    std::optional<TypedDesign> design;
    // Empty when the line was read; otherwise the reason, which goes to standard error and into
    // the line's error object.
    std::string problem;
};

class BatchCommand : public CliCommand {
  public:
    BatchCommand() : CliCommand("batch", kUsage) {}

  private:
    void AddOptions(QCommandLineParser& parser) override;
    bool ReadOptions(const QCommandLineParser& parser) override;
    int Run() override;

    unsigned jobs = 0;  // 0: one per processor
};

void BatchCommand::AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Designs many filters, as \"ondela-cli design --json\" designs one, on several\n"
        "threads at once. Each line of FILE ('-': standard input) is one JSON object\n"
        "whose members are the options of \"design\" by name, without the dashes, each\n"
        "a number or a string read as that option's text (\"44,1 kHz\"), with\n"
        "\"meet-in-format\" true or false; a member that is null counts as left out:\n"
        "  {\"type\": \"lowpass\", \"fs\": 48000, \"f1\": \"8kHz\", \"att\": 60,\n"
        "   \"ripple\": 0.5, \"max-coefs\": 63, \"format\": \"int16\"}\n"
        "Blank lines are skipped. Each line gives one line of output, in the order of\n"
        "the input: the JSON report of \"design --json\" on one line, with \"line\" (the\n"
        "line's number, counted from 1) first; a line that cannot be read or used as\n"
        "the options of a design gives {\"line\": N, \"error\": \"...\"} instead, and the\n"
        "same on standard error. The designs' messages are in their reports only.\n"
        "\n"
        "Exit status: 0 every line produced a filter; 1 some did not (each line says\n"
        "why), FILE could not be read or OUT could not be written; 2 usage error.");
    parser.addOption(
        {"jobs", "The designs run at once, 1 to 1024 (default: one per processor).", "N"});
    AddOutputOption(parser,
                    "Writes the reports to OUT instead of standard output; OUT is replaced "
                    "only once every report is written.",
                    "OUT");
    AddFileArgument(parser, "The designs, one JSON object a line; '-': standard input.");
}

bool BatchCommand::ReadOptions(const QCommandLineParser& parser) {
    if (parser.isSet("jobs")) {
        const std::string text = Utf8(parser.value("jobs"));
        const auto n = ReadWholeInt(text);
        // Text that is not a whole number is refused, and so are 0, negatives and anything above
        // 1024. Example: '2048' gives a usage error.
        if (!n || *n < 1 || *n > kMaxJobs) {
            return UsageError("--jobs: '" + text + "' is not a whole number from 1 to 1024");
        }
        jobs = static_cast<unsigned>(*n);
    }
    return true;
}

// Every byte of the stream; false (with errno's reason in why) when reading failed.
bool ReadAll(std::FILE* stream, std::string& text, std::string& why) {
    // Reads in 64 KiB chunks until fread returns 0; ferror then tells whether that was a failure
    // rather than end of file.
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
    if (std::ferror(stream)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// The options of "design" a line's object stands for, as its command line would give them.
std::optional<QStringList> LineOptions(const std::vector<JsonMember>& members,
                                       std::string& problem) {
    QStringList options;
    std::set<std::string> seen;
    for (const JsonMember& m : members) {
        bool known = false;
        // The name must match one of the option names exactly, dashes included, so "max_coefs" is
        // unknown.
        for (const char* name : kDesignOptions) known = known || m.name == name;
        if (!known) {
            problem = "unknown option \"" + m.name +
                      "\" (type, fs, f1, f2, att, ripple, max-coefs, format, meet-in-format, "
                      "word-bits, frac-bits, rounding)";
            return std::nullopt;
        }
        // A repeated name is refused even when one of its copies is null.
        if (!seen.insert(m.name).second) {
            problem = "\"" + m.name + "\" is given twice";
            return std::nullopt;
        }
        const QString option = QString::fromStdString("--" + m.name);
        // meet-in-format is a flag: true adds it bare, while false and null add nothing.
        if (m.name == "meet-in-format") {
            if (m.kind == JsonMember::kTrue) {
                options << option;
            } else if (m.kind != JsonMember::kFalse && m.kind != JsonMember::kNull) {
                problem = "\"meet-in-format\" is true or false";
                return std::nullopt;
            }
            continue;
        }
        switch (m.kind) {
            case JsonMember::kNull:
                // A null member adds no option, as if it were left out.
                break;
            case JsonMember::kTrue:
            case JsonMember::kFalse:
                problem = "\"" + m.name + "\" takes a number or a string, not true or false";
                return std::nullopt;
            case JsonMember::kString:
            case JsonMember::kNumber:
                // Passed as --NAME=TEXT with the member's text, so design's own option parser
                // reads numbers and strings alike. Example: "fs": 48000 gives --fs=48000.
                options << option + "=" + QString::fromStdString(m.text);
                break;
        }
    }
    return options;
}

// One line of the input read: its design, or why it has none.
BatchLine ReadLine(int number, const std::string& text) {
    BatchLine line;
    line.number = number;
    std::string error;
    // A line that is not a plain JSON object gets no design, and the parser's error becomes its
    // problem.
    const auto members = ReadPlainJsonObject(text, error);
    if (!members) {
        line.problem = error;
        return line;
    }
    const auto options = LineOptions(*members, line.problem);
    if (!options) return line;
    // ReadDesignOptions either returns a design or leaves its reason in problem.
    line.design = ReadDesignOptions(*options, line.problem);
    return line;
}

int BatchCommand::Run() {
    const Console& console = this->console();
    std::string input;
    std::string why;
    if (file == QLatin1String("-")) {
        if (!ReadAll(stdin, input, why)) {
            PrintLine(console.err, Prefix() + "standard input cannot be read: " + why);
            return kExitNoFilter;
        }
    } else {
        const std::string path = QFile::encodeName(file).toStdString();
        // Opened in binary mode, so every byte is read as it stands.
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        if (stream == nullptr) {
            PrintLine(console.err, Prefix() + path + ": " + std::strerror(errno));
            return kExitNoFilter;
        }
        const bool read = ReadAll(stream, input, why);
        std::fclose(stream);
        if (!read) {
            PrintLine(console.err, Prefix() + path + ": " + why);
            return kExitNoFilter;
        }
    }

    // The lines, read one after the other; the designs of those that hold one, all at once.
    std::vector<BatchLine> lines;
    std::size_t start = 0;
    // Numbers count every line, blank ones included, so each reported number is the line's place
    // in the file from 1. After a final newline, start equals the input size and the loop ends
    // without an extra empty line.
    for (int number = 1; start < input.size(); ++number) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string text = input.substr(start, end - start);
        start = end + 1;
        // A line of only spaces, tabs and carriage returns is skipped and gives no output.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        lines.push_back(ReadLine(number, text));
    }
    std::vector<TypedDesign> designs;
    for (const BatchLine& line : lines) {
        if (line.design) designs.push_back(*line.design);
    }
    // results holds one entry for each design, in the order of designs.
    const std::vector<TypedDesignResult> results =
        DesignTypedMany(designs, kCommandLineNames, jobs);

    std::string output;
    bool everyFilter = true;
    std::size_t next = 0;
    for (const BatchLine& line : lines) {
        std::string problem = line.problem;
        // next advances only for lines with a design, the same lines that filled designs, so each
        // line meets its own result.
        const TypedDesignResult* design = line.design ? &results[next++] : nullptr;
        // A design's own problem replaces the line's empty one, and the line is then reported as
        // an error.
        if (design && !design->problem.empty()) problem = design->problem;
        if (!problem.empty()) {
            everyFilter = false;
            PrintLine(console.err, Prefix() + FormatText("line %d: ", line.number) + problem);
            JsonWriter json(JsonWriter::Layout::kOneLine);
            json.BeginObject();
            json.Key("line").Integer(line.number);
            json.Key("error").String(problem);
            json.EndObject();
            output += json.Text();
            continue;
        }
        // A design with no problem may still produce no filter; its report is written, but the
        // exit status becomes 1.
        everyFilter = everyFilter && design->produced;
        FilterReport contents;
        contents.line = line.number;
        contents.status = design->status;
        contents.engineStatus = design->engineStatus;
        contents.messages = design->messages;
        contents.produced = design->produced;
        contents.words = design->words;
        output += FilterReportJson(design->record, contents, JsonWriter::Layout::kOneLine);
    }
    // Everything is written in one call after all lines; a failed write takes precedence over the
    // outcome of the designs.
    const int written = WriteResult(output, this->output, console);
    if (written != kExitFilter) return written;
    return everyFilter ? kExitFilter : kExitNoFilter;
}

}  // namespace

// Each call builds its own command object, so jobs and the parsed file start afresh.
int RunBatchCommand(const QStringList& arguments, const Console& console) {
    BatchCommand command;
    return command.Main(arguments, console);
}

}  // namespace ondela::cli
