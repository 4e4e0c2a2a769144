#include "cli/design_command.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/cli_command.h"
#include "cli/cli_ports.h"
#include "cli/filter_report.h"
#include "workspace/typed_design.h"

namespace ondela::cli {

namespace {

constexpr const char* kUsage =
    "ondela-cli design --type TYPE --fs HZ --f1 HZ [--f2 HZ] --att DB\n"
    "           --ripple DB --max-coefs N [--format FORMAT] [--output FILE] [--json]";

class DesignCommand : public CliCommand {
  public:
    DesignCommand() : CliCommand("design", kUsage) {}

    // The design as read, the coefficient format included.
    TypedDesign Read() const {
        TypedDesign read = request;
        read.format = format;
        return read;
    }

  private:
    void AddOptions(QCommandLineParser& parser) override;
    bool ReadOptions(const QCommandLineParser& parser) override;
    int Run() override;

    // A required frequency or level option; nullopt (after the usage line) when it is missing or
    // holds no number.
    std::optional<double> FieldOption(const QCommandLineParser& parser, const char* name) const;

    TypedDesign request;
};

void DesignCommand::AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Designs an equiripple linear-phase FIR filter from a specification, as the\n"
        "designer window's Create button does, choosing the length itself within\n"
        "--max-coefs. Writes the filter description (header and C coefficient array,\n"
        "CR LF line ends, as Save writes it) or, with --json, a JSON report. Messages\n"
        "go to standard error, one line each.\n"
        "\n"
        "Frequencies and levels are read as the window's fields read them: a decimal\n"
        "comma and a \"kHz\" suffix are accepted (\"44,1 kHz\"), unit words such as\n"
        "\"Hz\" or \"dB\" are ignored; text that holds no number is an error. The values\n"
        "are then corrected as the window's fields correct them, so that the same\n"
        "entries give the same filter; where the window does so without a word, this\n"
        "command says what it changed in a message (\"--f1: 30000 Hz is above 0.4999 fs;\n"
        "23995 Hz is used\"), before any other: an edge above 0.4999 fs, a second edge\n"
        "not above the first, a count outside 3 to 4096. A corrected edge is taken as\n"
        "its field shows it (six characters), the attenuation with six significant\n"
        "digits.\n"
        "\n"
        "Exit status: 0 a filter was produced (warnings included); 1 no filter could be\n"
        "produced, or the output could not be written; 2 usage error or invalid\n"
        "specification.");
    parser.addOption(
        {"type", "Filter type: lowpass, highpass, bandpass, bandstop or halfband.", "TYPE"});
    parser.addOption({"fs", "Sampling frequency in Hz.", "HZ"});
    parser.addOption({"f1",
                      "Cut-off frequency (low pass, high pass) or lower band edge (band pass, "
                      "band stop) in Hz. Above 0.4999 fs it is lowered to 0.4999 fs (with a "
                      "message). A half band has its edge at fs/4: leave --f1 out, or give "
                      "exactly fs/4.",
                      "HZ"});
    parser.addOption({"f2",
                      "Upper band edge in Hz; required for band pass and band stop, ignored by "
                      "the other types; it must differ from --f1. Above 0.4999 fs, or below "
                      "--f1 (edges in reverse order), it becomes the middle between --f1 and "
                      "0.4999 fs, as shown in the window's field (with a message).",
                      "HZ"});
    parser.addOption({"att",
                      "Minimum stop-band attenuation in dB; its magnitude is used, at most 120. "
                      "A half band takes at least 30.",
                      "DB"});
    parser.addOption({"ripple",
                      "Maximum pass-band ripple in dB; its magnitude is used, limited to "
                      "0.001..2. Not used by a half band (optional there), which takes 0.001.",
                      "DB"});
    parser.addOption({"max-coefs",
                      "Maximum number of coefficients, 3 to 4096; a count outside is taken as "
                      "the nearer end (with a message).",
                      "N"});
    AddFormatOption(parser,
                    "Coefficient format: flt64, flt32, int32 or int16 (default flt32). The "
                    "achieved values are measured on the coefficients in this format.");
    parser.addOption({"meet-in-format",
                      "Meets the attenuation and ripple with the coefficients rounded to the "
                      "coefficient format (or to the word of --word-bits): while the rounded "
                      "filter misses them, the filter is designed again (longer, for more "
                      "attenuation, or with fewer coefficients, within --max-coefs) and the "
                      "design with the narrowest transition that meets them is kept. When none "
                      "does, the closest is kept and a message says what would meet them (fewer "
                      "fraction bits, a finer format, a longer word, or about how many "
                      "coefficients). A search longer than a second prints its progress on "
                      "standard error about once a second."});
    AddFixedPointOptions(parser,
                         "With --meet-in-format, meets the targets in a signed fixed-point word "
                         "of W bits (2 to 32) instead of the coefficient format. The JSON "
                         "report's achieved values are then those of the words (with "
                         "\"fixedPoint\": the word and the integers); the description text "
                         "keeps the coefficient format.");
    AddOutputOption(parser,
                    "Writes the result to FILE instead of standard output. FILE is replaced "
                    "only by a complete result; when no filter is produced it is left as it "
                    "was (a --json report then goes to standard output). A link stays a link "
                    "(the file it names is replaced), a device or a FIFO is written directly, "
                    "and '-' is standard output.",
                    "FILE");
    AddJsonOption(parser,
                  "Writes a JSON report instead of the description text: status (0 a "
                  "filter was produced, -1 invalid specification, else the engine status "
                  "that stopped the design), engineStatus (the engine's status word, null "
                  "when it did not run), messages (the corrections first), format, title, "
                  "entered and achieved values, cursor (the frequency where the window puts "
                  "its cursor, 0 without a filter), and the coefficients with 17 "
                  "significant digits.");
}

std::optional<double> DesignCommand::FieldOption(const QCommandLineParser& parser,
                                                 const char* name) const {
    if (!parser.isSet(name)) {
        UsageError(std::string("--") + name + " is required");
        return std::nullopt;
    }
    const std::string text = Utf8(parser.value(name));
    const auto value = ReadFieldValue(text);
    if (!value) UsageError(std::string("--") + name + ": '" + text + "' is not a number");
    return value;
}

bool DesignCommand::ReadOptions(const QCommandLineParser& parser) {
    if (!parser.isSet("type")) {
        UsageError("--type is required");
        return false;
    }
    const auto type = FilterTypeFromWord(Utf8(parser.value("type")));
    if (!type) {
        UsageError("--type: unknown filter type '" + Utf8(parser.value("type")) +
                   "' (lowpass, highpass, bandpass, bandstop or halfband)");
        return false;
    }
    const bool band = HasTwoEdges(*type);
    const bool halfBand = *type == HalfBand;

    const auto fs = FieldOption(parser, "fs");
    if (!fs) return false;
    std::optional<double> f1;
    if (!halfBand || parser.isSet("f1")) {
        f1 = FieldOption(parser, "f1");
        if (!f1) return false;
    }
    std::optional<double> f2;
    if (band) {
        if (!parser.isSet("f2")) {
            UsageError("--f2 is required for a band pass or band stop");
            return false;
        }
        f2 = FieldOption(parser, "f2");
        if (!f2) return false;
    }
    const auto att = FieldOption(parser, "att");
    if (!att) return false;
    std::optional<double> ripple;
    if (!halfBand || parser.isSet("ripple")) {
        ripple = FieldOption(parser, "ripple");
        if (!ripple) return false;
    }

    if (!parser.isSet("max-coefs")) {
        UsageError("--max-coefs is required");
        return false;
    }
    const std::string maxText = Utf8(parser.value("max-coefs"));
    const auto maxCoefs = ReadWholeInt(maxText);
    if (!maxCoefs) {
        UsageError("--max-coefs: '" + maxText + "' is not a whole number");
        return false;
    }

    if (!ReadFixedPointOptions(parser)) return false;

    request.type = *type;
    request.fs = *fs;
    request.f1 = f1;
    request.f2 = f2;
    request.attenuation = *att;
    request.ripple = ripple;
    request.maxCoefs = *maxCoefs;
    request.meetInFormat = parser.isSet("meet-in-format");
    request.word = fixedPoint;
    // A word without the search, a half band's edge other than fs/4, a band of equal edges.
    const std::string problem = TypedDesignProblem(request, kCommandLineNames);
    if (!problem.empty()) return UsageError(problem);
    return true;
}

int DesignCommand::Run() {
    const Console& console = this->console();
    // The window's Create over the values typed (without --format, in the stored setting's
    // format, as in the window); the corrections its fields would make, its messages and the
    // progress of a search are printed as they come.
    const TypedDesignResult design = DesignTyped(
        Read(), kCommandLineNames, json ? TypedDesignUse::kReport : TypedDesignUse::kDescription,
        std::make_unique<CliDialogs>(console.err));
    const bool produced = design.produced;
    int status = produced ? kExitFilter : (design.entered ? kExitNoFilter : kExitUsage);
    // As Save does: a description it would refuse is no result (its message was printed).
    if (produced && design.descriptionRefusal && !json) status = kExitNoFilter;

    if (json) {
        FilterReport contents;
        contents.status = design.status;
        contents.engineStatus = design.engineStatus;
        contents.messages = design.messages;
        contents.produced = produced;
        contents.words = design.words;
        const std::string report = FilterReportJson(design.record, contents);
        const int written = WriteResult(report, produced ? output : QString(), console);
        return status == kExitFilter ? written : status;
    }
    if (status != kExitFilter) return status;
    return WriteResult(design.description, output, console);
}

}  // namespace

int RunDesignCommand(const QStringList& arguments, const Console& console) {
    DesignCommand command;
    return command.Main(arguments, console);
}

std::optional<TypedDesign> ReadDesignOptions(const QStringList& options, std::string& problem) {
    // The usage line goes into memory, without the command's prefix.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&text, &size);
    if (err == nullptr) {
        problem = "no memory to read the options";
        return std::nullopt;
    }
    DesignCommand command;
    command.SetPrefix("");
    int exitCode = kExitUsage;
    const bool read =
        command.ReadArguments(QStringList{"design"} + options, Console{err, err}, exitCode);
    std::fclose(err);
    problem.assign(text, size);
    std::free(text);
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    if (!read) return std::nullopt;
    problem.clear();
    return command.Read();
}

}  // namespace ondela::cli
