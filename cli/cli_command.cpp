/*
 * Drives each command through one fixed sequence. Main hands the arguments to ReadArguments, which
 * builds a parser holding help plus whatever the subclass adds in AddOptions and parses it through
 * ParseCommandArguments. It then reads the shared --output and --json values, the subclass's own
 * options and finally --format, and the first reader that fails stops the chain with a usage
 * error. Only after all of that succeeds does Main call Run. The Add helpers set flags that the
 * readers check later, so a shared option is read only when the command registered it.
 */
#include "cli/cli_command.h"

#include "numbers/number_text.h"

namespace ondela::cli {

// m_prefix is built from m_name after m_name has been moved in; this works because members are
// initialised in declaration order and m_name is declared before m_prefix.
CliCommand::CliCommand(std::string name, std::string usage)
    : m_name(std::move(name)), m_usage(std::move(usage)), m_prefix("ondela-cli " + m_name + ": ") {}

int CliCommand::Main(const QStringList& arguments, const Console& console) {
    // Stays kExitUsage unless ParseCommandArguments changes it to kExitFilter after printing the
    // help.
    int exitCode = kExitUsage;
    // A false return means the help or a usage line was already printed, so exitCode is returned
    // without running anything.
    if (!ReadArguments(arguments, console, exitCode)) return exitCode;
    return Run();
}

bool CliCommand::ReadArguments(const QStringList& arguments, const Console& console,
                               int& exitCode) {
    // Recorded first because UsageError and console() dereference it, and the readers below can
    // call UsageError; the caller's Console must outlive the command.
    m_console = &console;
    QCommandLineParser parser;
    // Help is registered before AddOptions so that ParseCommandArguments can test isSet("help")
    // for every command.
    parser.addOption({{"h", "help"}, "Shows this help."});
    AddOptions(parser);
    // Reset here so that a false result from any reader below reports a usage error rather than a
    // leftover value.
    exitCode = kExitUsage;
    const auto positional =
        ParseCommandArguments(parser, arguments, m_name, m_usage, m_takesFile, console, exitCode);
    if (!positional) return false;
    // When m_takesFile is set, ParseCommandArguments returns exactly one non-empty positional, so
    // first() always has an element.
    if (m_takesFile) file = positional->first();
    // The file's name and where the result goes first, the coefficient format last.
    return ReadOutputOptions(parser) && ReadOptions(parser) && ReadFormatOption(parser);
}

void CliCommand::AddFileArgument(QCommandLineParser& parser, const QString& description) {
    // The flag is read in ReadArguments after AddOptions, so this must be called from AddOptions
    // to have any effect.
    m_takesFile = true;
    parser.addPositionalArgument("FILE", description);
}

void CliCommand::AddOutputOption(QCommandLineParser& parser, const QString& description,
                                 const QString& valueName) {
    m_hasOutput = true;
    parser.addOption({"output", description, valueName});
}

void CliCommand::AddJsonOption(QCommandLineParser& parser, const QString& description) {
    m_hasJson = true;
    parser.addOption({"json", description});
}

void CliCommand::AddFormatOption(QCommandLineParser& parser, const QString& description) {
    m_hasFormat = true;
    parser.addOption({"format", description, "FORMAT"});
}

void CliCommand::AddFixedPointOptions(QCommandLineParser& parser,
                                      const QString& wordBitsDescription, bool optimised) {
    // Remembered so that ReadFixedPointOptions accepts "optimised" only when this help text
    // offered it.
    m_takesOptimised = optimised;
    parser.addOption({"word-bits", wordBitsDescription, "W"});
    parser.addOption({"frac-bits",
                      "The fraction bits F, -64 to 128: integer q stands for q / 2^F. "
                      "Default: the largest F that keeps every coefficient inside the word.",
                      "F"});
    QString rounding =
        "nearest: to the nearest integer, ties away from zero (default); floor: "
        "toward minus infinity, as dropping the low bits of two's complement "
        "does.";
    if (optimised) {
        rounding +=
            " optimised: the words chosen together for the smallest weighted error over the "
            "bands that the search finds, never larger than that of nearest (the fraction bits "
            "as for nearest).";
    }
    parser.addOption({"rounding", rounding, "MODE"});
}

bool CliCommand::ReadFixedPointOptions(const QCommandLineParser& parser) {
    // Without --word-bits no word is requested; --frac-bits or --rounding given alone is refused
    // because there is no word for them to apply to.
    if (!parser.isSet("word-bits")) {
        if (parser.isSet("frac-bits") || parser.isSet("rounding")) {
            return UsageError("--frac-bits and --rounding need --word-bits W");
        }
        return true;
    }
    FixedPointRequest request;
    const std::string wordText = Utf8(parser.value("word-bits").trimmed());
    const auto w = ReadWholeInt(wordText);
    if (!w) return UsageError("--word-bits: '" + wordText + "' is not a whole number");
    // The number as typed: the reader caps a huge one, which the user never wrote.
    if (*w < kMinWordBits || *w > kMaxWordBits) {
        return UsageError(FormatText("--word-bits: %s is outside %d to %d", wordText.c_str(),
                                     kMinWordBits, kMaxWordBits));
    }
    request.wordBits = *w;
    if (parser.isSet("frac-bits")) {
        const std::string fracText = Utf8(parser.value("frac-bits").trimmed());
        const auto f = ReadWholeInt(fracText);
        if (!f) return UsageError("--frac-bits: '" + fracText + "' is not a whole number");
        if (*f < kMinFracBits || *f > kMaxFracBits) {
            return UsageError(FormatText("--frac-bits: %s is outside %d to %d", fracText.c_str(),
                                         kMinFracBits, kMaxFracBits));
        }
        request.fracBits = *f;
    }
    if (parser.isSet("rounding")) {
        const std::string mode = Utf8(parser.value("rounding"));
        if (mode == "nearest") {
            request.rounding = Rounding::Nearest;
        } else if (mode == "floor") {
            request.rounding = Rounding::Floor;
        } else if (mode == "optimised" && m_takesOptimised) {
            request.rounding = Rounding::Nearest;
            optimisedWords = true;
        } else if (m_takesOptimised) {
            return UsageError("--rounding: unknown mode '" + mode +
                              "' (nearest, floor or optimised)");
        } else {
            return UsageError("--rounding: unknown mode '" + mode + "' (nearest or floor)");
        }
    }
    // FixedPointProblem checks the whole combination of word and fraction bits; any non-empty text
    // it returns becomes the usage error.
    const std::string problem = FixedPointProblem(request);
    if (!problem.empty()) return UsageError(problem);
    // fixedPoint is assigned only after every check has passed, so a failed read leaves it unset.
    fixedPoint = request;
    return true;
}

bool CliCommand::UsageError(const std::string& what) const {
    // Requires m_console, which ReadArguments sets before any reader can get here.
    PrintLine(m_console->err, Prefix() + what);
    return false;
}

bool CliCommand::ReadOutputOptions(const QCommandLineParser& parser) {
    // Read only when AddOutputOption registered --output. When the option is not given, output
    // stays empty, which WriteResult takes to mean standard output.
    if (m_hasOutput && parser.isSet("output")) {
        output = parser.value("output");
        if (output.isEmpty()) return UsageError("--output: the file name is empty");
    }
    // json is true only when the option was registered and given.
    json = m_hasJson && parser.isSet("json");
    return true;
}

bool CliCommand::ReadFormatOption(const QCommandLineParser& parser) {
    // Without --format, format stays unset and Run picks its own default.
    if (!m_hasFormat || !parser.isSet("format")) return true;
    const std::string word = Utf8(parser.value("format"));
    // An unknown word leaves format empty, which falls through to the error below.
    format = CoefFormatFromWord(word);
    if (format) return true;
    return UsageError("--format: unknown coefficient format '" + word +
                      "' (flt64, flt32, int32 or int16)");
}

}  // namespace ondela::cli
