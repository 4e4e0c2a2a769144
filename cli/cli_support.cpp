/*
 * Holds helpers shared by every command. PrintLine keeps each message to a single flushed line,
 * and ReadNumberList splits a comma list, requiring each item to be a number followed only by
 * blanks. ParseCommandArguments turns help, parse errors and stray positionals into nullopt plus
 * an exit code. WriteResult sends the bytes to standard output or replaces a file, printing the
 * reason when it fails.
 */
#include "cli/cli_support.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include "numbers/number_text.h"
#include "workspace/file_replace.h"

namespace ondela::cli {

namespace {

// Tells whether only spaces and tabs remain up to the terminator; it is used to reject text
// trailing a number.
bool OnlyBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

}  // namespace

void PrintLine(std::FILE* stream, std::string_view text) {
    // A message that ends with a line break ends the line there.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    // Flushed at once so that each message appears in order, even when the stream is buffered.
    std::fflush(stream);
}

std::optional<std::vector<double>> ReadNumberList(const std::string& text) {
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto read = ReadDouble(item.c_str());
        // read->end is the offset just past the number; anything other than blanks after it, as in
        // "0.2x", rejects the whole list.
        if (!read || !OnlyBlanks(item.c_str() + read->end)) return std::nullopt;
        values.push_back(read->value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

std::string HelpText(const QCommandLineParser& parser, const std::string& usage) {
    std::string text = Utf8(parser.helpText());
    const std::size_t firstEnd = text.find('\n');
    // Qt's help text begins with its own usage line. That line is swapped for the given usage, and
    // everything from its line break onward is kept.
    return "Usage: " + usage + (firstEnd == std::string::npos ? "\n" : text.substr(firstEnd));
}

std::optional<QStringList> ParseCommandArguments(QCommandLineParser& parser,
                                                 const QStringList& arguments,
                                                 const std::string& command,
                                                 const std::string& usage, bool takesFile,
                                                 const Console& console, int& exitCode) {
    exitCode = kExitUsage;
    // Prints with the command's prefix and yields nullopt, leaving exitCode at kExitUsage.
    auto usageError = [&](const std::string& what) {
        PrintLine(console.err, "ondela-cli " + command + ": " + what);
        return std::nullopt;
    };
    // Unknown options and missing option values fail here, and Qt's errorText says which one.
    if (!parser.parse(arguments)) return usageError(Utf8(parser.errorText()));
    if (parser.isSet("help")) {
        const std::string help = HelpText(parser, usage);
        std::fwrite(help.data(), 1, help.size(), console.out);
        std::fflush(console.out);
        exitCode = kExitFilter;
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    if (takesFile) {
        if (positional.isEmpty()) return usageError("no filter file given");
        if (positional.first().isEmpty()) return usageError("the file name is empty");
    }
    // Without a file no positionals are allowed, so the first extra one is positional[0]; with a
    // file it is positional[1].
    const qsizetype allowed = takesFile ? 1 : 0;
    if (positional.size() > allowed) {
        return usageError("unexpected argument '" + Utf8(positional[allowed]) + "'");
    }
    return positional;
}

std::string Utf8(const QString& text) {
    // QString::toStdString converts to UTF-8.
    return text.toStdString();
}

int WriteResult(const std::string& bytes, const QString& path, const Console& console,
                std::string* failure) {
    const auto fail = [&](const std::string& why) {
        PrintLine(console.err, why);
        if (failure != nullptr) *failure = why;
        return kExitNoFilter;
    };
    // An empty path and "-" both mean standard output.
    if (path.isEmpty() || path == QLatin1String("-")) {
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), console.out);
        // A short write, a failed flush and the stream's error flag are all checked, so a write
        // that fails at any of these stages is reported.
        if (written != bytes.size() || std::fflush(console.out) != 0 || std::ferror(console.out)) {
            return fail("ondela-cli: cannot write to standard output");
        }
        return kExitFilter;
    }

    FileReplaceFailure replace;
    // QFile::encodeName turns the path into the file system's byte encoding; replace.error holds
    // the errno value that strerror describes.
    if (!ReplaceFileContents(QFile::encodeName(path).toStdString(), bytes, &replace)) {
        return fail("ondela-cli: cannot write " + Utf8(path) + ": " + std::strerror(replace.error));
    }
    return kExitFilter;
}

}  // namespace ondela::cli
