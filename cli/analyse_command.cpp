/*
 * Implements the analyse subcommand. It loads a filter file into a fresh CliDesigner workspace as
 * the window's Load does, then decides whether a filter resulted and whether it was designed again
 * from its specification or measured from its coefficients. It can write the description to
 * --output, measure again in a fixed-point word, and print a text summary or a JSON report.
 * ReadOptions copies the base class's parsed file, output and JSON flag into request and leaves
 * the word options to ReadFixedPointOptions. The exit status combines the filter outcome with
 * whether each output could be written.
 */
#include "cli/analyse_command.h"

#include <QCommandLineParser>
#include <QFile>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_ports.h"
#include "cli/filter_report.h"
#include "numbers/number_text.h"
#include "workspace/coef_format.h"
#include "workspace/description_reader.h"
#include "workspace/measurable_coefs.h"

namespace ondela::cli {

namespace {

constexpr const char* kUsage =
    "ondela-cli analyse FILE [--json] [--output FILE2] [--word-bits W [--frac-bits F] "
    "[--rounding nearest|floor]]";

class AnalyseCommand : public CliCommand {
  public:
    AnalyseCommand() : CliCommand("analyse", kUsage) {}

  private:
    void AddOptions(QCommandLineParser& parser) override;
    bool ReadOptions(const QCommandLineParser& parser) override;
    int Run() override;

    AnalyseRequest request;
};

// Only declares the options and the help text; their values are read afterwards by ReadOptions.
void AnalyseCommand::AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Loads a filter file as the designer window's Load button does: a file that\n"
        "holds a complete specification is designed again from it (its stored\n"
        "coefficients are checked against the new design and replaced), a file that\n"
        "holds only coefficients is measured as it stands. Prints the achieved values\n"
        "of the resulting filter as \"name value\" lines (title, from: specification or\n"
        "coefficients, format, type, fs, coefs, attenuation, ripple, the -3 dB edges f1\n"
        "and f2, transition), or with --json a JSON report. The window's messages go to\n"
        "standard error, one line each.\n"
        "\n"
        "With --word-bits W the achieved values are those of the filter's coefficients\n"
        "quantised to a signed fixed-point word of W bits (each coefficient c becomes\n"
        "q / 2^F with q = c * 2^F rounded and held within the word), measured as the\n"
        "window measures a filter; the format line names the word, a message counts the\n"
        "coefficients saturated at its limits, and the JSON report adds \"fixedPoint\"\n"
        "(wordBits, fracBits, rounding, saturated and the integers). FILE2 still\n"
        "receives the description in the file's coefficient format.\n"
        "\n"
        "Exit status: 0 a filter resulted (warnings included); 1 the file gave none\n"
        "(not readable, not a filter description, no usable data, coefficients\n"
        "without a sampling frequency, an invalid specification or a design that is\n"
        "not possible), or FILE2 could not be written; 2 usage error.");
    AddJsonOption(parser,
                  "Writes a JSON report instead of the summary, with the fields of 'ondela-cli "
                  "design --json' and \"redesigned\" (true: designed again from the file's "
                  "specification, false: measured from its coefficients, null: no filter). "
                  "\"entered\" is the specification read from the file (for coefficients "
                  "only, the measured values), null when the file is no filter description; "
                  "\"status\" is 0 when a filter resulted, -1 when the file gave none before "
                  "a design, else the engine status that stopped the design. The report is "
                  "written whether or not a filter resulted.");
    AddOutputOption(parser,
                    "Writes the description of the resulting filter to FILE2 as Save writes "
                    "it, in the file's coefficient format. FILE2 is replaced only by a "
                    "complete description; when no filter resulted it is left as it was. FILE2 "
                    "may be FILE; '-' is standard output.",
                    "FILE2");
    AddFixedPointOptions(parser,
                         "Measures the filter's coefficients quantised to a signed word of W "
                         "bits, 2 to 32.");
    AddFileArgument(parser);
}

// The achieved values of the current filter as "name value unit" lines.
std::string Summary(DesignSession& ws, bool redesigned, const std::string& format) {
    // Any result of FilterTitle other than 1 prints '-' in place of a title.
    std::string title;
    if (ws.FilterTitle(title) != 1) title = "-";
    const FilterSpec& a = ws.Current().achieved;
    const char* type = FilterTypeName(a.type);
    std::string text;
    const auto line = [&text](const char* name, const std::string& value) {
        text += FormatText("%-12s %s\n", name, value.c_str());
    };
    line("title", title);
    line("from", redesigned ? "specification" : "coefficients");
    // An empty format means no fixed-point word was asked for, so the workspace's coefficient
    // format is named instead.
    line("format", format.empty() ? std::string(CoefFormatName(ws.Current().format)) : format);
    // An empty type name prints '-' so the value column is never blank.
    line("type", *type != '\0' ? type : "-");
    line("fs", FormatText("%.10g Hz", a.fs));
    line("coefs", FormatText("%d", a.numCoefs));
    line("attenuation", FormatText("%.6g dB", a.attenuation));
    line("ripple", FormatText("%.6g dB", a.ripple));
    line("f1", FormatText("%.10g Hz", a.f1));
    line("f2", FormatText("%.10g Hz", a.f2));
    line("transition", FormatText("%.10g Hz", a.bandwidth));
    return text;
}

bool AnalyseCommand::ReadOptions(const QCommandLineParser& parser) {
    request.file = file;
    request.output = output;
    request.json = json;
    // Whether option reading succeeds depends only on the fixed-point options; the other three are
    // copied as parsed.
    return ReadFixedPointOptions(parser);
}

int AnalyseCommand::Run() {
    const Console& console = this->console();
    const AnalyseRequest* request = &this->request;

    CliDesigner designer(console.err);
    DesignSession& ws = *designer.ws;
    // The workspace takes the designer's startup coefficient format before the file is loaded into
    // it.
    designer.ws->SelectFormat(static_cast<CoefFormat>(designer.StartupCoefFormat()));

    // The window's Load of the file named on the command line.
    const LoadOutcome load = ws.LoadFilterFile(QFile::encodeName(request->file).toStdString());

    // A fresh workspace has no filter; Load marks one valid only when it resulted.
    bool produced = ws.Current().valid;
    // A valid filter that goes with its request counts as designed from the specification. Any
    // other valid filter counts as measured from its coefficients.
    const bool redesigned = produced && ws.Current().GoesWithRequest();
    if (produced && !redesigned && MeasuredWithoutRate(ws, load)) {
        // Coefficients measured without a sampling frequency give no values at all (every
        // frequency of the measurement is 0 Hz): no filter rather than a report of zeros. A
        // design needs one too; Create refuses it there.
        PrintLine(console.err, "ondela-cli analyse: " + Utf8(request->file) +
                                   ": no sampling frequency (\"fs = ...\" in the header); its "
                                   "coefficients cannot be measured");
        // redesigned keeps its value, but produced is now false, so no summary, no FILE2 and no
        // word measurement follow.
        produced = false;
    }
    // Load keeps the text it read; without the marker it found no description at all.
    const bool described = load.described;

    // status starts from the filter outcome and can later only be lowered to no-filter, or
    // replaced by a failed write of the report.
    int status = produced ? kExitFilter : kExitNoFilter;
    if (produced && !request->output.isEmpty()) {
        // As Save does: the description of the filter, then the file replaced only by all of it.
        if (const auto refusal = ws.DescriptionRefusal()) {
            // FILE2 is left as it was and the exit status becomes no-filter, although produced
            // stays true and the report is still written.
            ws.ShowMessage(*refusal);
            status = kExitNoFilter;
        } else {
            std::string failure;
            status = WriteResult(std::string(ws.Text()), request->output, console, &failure);
            // The write failure is also kept among the designer's messages, so the JSON report
            // lists it.
            if (!failure.empty()) designer.dialogs().Keep(failure);
        }
    }

    // Measured in the word asked for after the description was written, which keeps the file's
    // coefficient format.
    std::optional<ReportedWords> words;
    if (produced && fixedPoint) {
        words.emplace();
        // A failed measurement in the word turns the run into no filter, even when FILE2 was
        // already written above.
        if (!MeasureInWords(ws, *fixedPoint, *words)) {
            produced = false;
            status = kExitNoFilter;
        }
    }

    std::string report;
    if (request->json) {
        FilterReport contents;
        const std::optional<int> engineStatus =
            load.design ? load.design->engineStatus : std::nullopt;
        // 0 means a filter resulted. Otherwise the status is the design's result when the engine
        // ran, else -1. Example: a file that is no description has no design and gives -1.
        contents.status = produced ? 0 : (engineStatus ? load.design->result : -1);
        contents.engineStatus = engineStatus;
        contents.messages = designer.dialogs().Messages();
        contents.produced = produced;
        // The JSON report uses this flag to write "entered" as null when the file held no
        // description.
        contents.entered = described;
        contents.aboutFile = true;
        contents.redesigned = redesigned;
        contents.words = words;
        report = FilterReportJson(ws, contents);
    } else if (produced) {
        report = Summary(ws, redesigned, words ? FixedPointFormatText(words->format) : "");
    }
    // The report is empty only in text mode when no filter resulted; then only the status is
    // returned.
    if (report.empty()) return status;
    const int written = WriteResult(report, QString(), console);
    // A failed report write replaces a success status, but a no-filter status stands whatever the
    // write gives. Example: status 1 and written 0 return 1.
    return status == kExitFilter ? written : status;
}

}  // namespace

// Each call builds its own command object, so no option state carries over between runs.
int RunAnalyseCommand(const QStringList& arguments, const Console& console) {
    AnalyseCommand command;
    return command.Main(arguments, console);
}

}  // namespace ondela::cli
