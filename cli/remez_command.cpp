/*
 * Turns command-line options into one Remez exchange and prints its symmetric coefficients, either
 * one per line or as a JSON report, optionally as fixed-point words. The three overrides work in
 * turn: AddOptions declares the options, ReadOptions checks them and fills the member
 * RemezRequest, and Run passes that request to RunExchange. Run then quantises the coefficients
 * when word bits were given, either by rounding each one or by a joint word search.
 * RunRemezCommand hands the arguments and console to the CliCommand base's Main, which drives the
 * command.
 */
#include "cli/remez_command.h"

#include <QCommandLineParser>
#include <cmath>
#include <string>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "engine/filter_spec.h"
#include "export/fixed_point.h"
#include "export/word_search.h"
#include "numbers/number_text.h"
#include "workspace/exchange_run.h"

namespace ondela::cli {

namespace {

constexpr const char* kUsage =
    "ondela-cli remez --taps N --bands E1,E2,E3,E4[,...] --desired D1,D2[,...]\n"
    "           --weights W1,W2[,...] [--density L]\n"
    "           [--word-bits W [--frac-bits F] [--rounding nearest|floor|optimised]] [--json]";

// Grid points per coefficient used when --density is absent.
constexpr int kDefaultDensity = 16;

// Prints one prefixed line on the error stream and returns kExitUsage, so a caller can return it
// straight away.
int UsageError(const Console& console, const std::string& what) {
    PrintLine(console.err, "ondela-cli remez: " + what);
    return kExitUsage;
}

// Keeps the checked request between ReadOptions and Run.
class RemezCommand : public CliCommand {
  public:
    RemezCommand() : CliCommand("remez", kUsage) {}

  private:
    void AddOptions(QCommandLineParser& parser) override;
    bool ReadOptions(const QCommandLineParser& parser) override;
    int Run() override;

    // Filled only by ReadOptions with the taps, the bands (edges, desired value and weight each),
    // the density and the JSON flag.
    RemezRequest request;
};

void RemezCommand::AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Runs one equiripple (Remez) exchange of a given odd length over up to 8 bands,\n"
        "each with a desired amplitude and a weight, and prints the symmetric\n"
        "coefficients one a line (17 significant digits) or, with --json, a JSON report\n"
        "with the coefficients, the weighted deviation and the status bits. Warnings go\n"
        "to standard error.\n"
        "\n"
        "Exit status: 0 coefficients were produced (warnings included); 1 the exchange\n"
        "could not run (a grid too sparse or too large for the length) or broke down\n"
        "(coefficients that are not finite numbers, a deviation that is zero or not\n"
        "finite, or a reference set that lost its points): then one line on standard\n"
        "error says why, and no coefficients are printed; 2 usage error.");
    parser.addOption({"taps", "Number of coefficients: odd, 3 to 4095.", "N"});
    parser.addOption({"bands",
                      "Band edges as fractions of the sampling frequency, two per band, rising "
                      "within 0 to 0.5, comma-separated (\"0,0.2,0.25,0.5\").",
                      "E1,E2,..."});
    parser.addOption({"desired", "Desired amplitude of each band, comma-separated.", "D1,..."});
    parser.addOption(
        {"weights", "Weight of each band, greater than 0, comma-separated.", "W1,..."});
    parser.addOption({"density",
                      "Grid points per coefficient of the cosine series, 1 to 40 (default 16).",
                      "L"});
    AddJsonOption(parser,
                  "Writes a JSON report instead of one coefficient a line: \"produced\" (true "
                  "when coefficients resulted), \"status\" (the exchange's status bits), "
                  "\"messages\", \"taps\", \"density\", \"deviation\" and \"coefficients\" "
                  "(empty when none resulted; a broken-down exchange reports no deviation); "
                  "with --word-bits also \"fixedPoint\": wordBits, fracBits, rounding, "
                  "saturated, values (the integers) and deviation (the weighted error of the "
                  "words over the bands).");
    AddFixedPointOptions(parser,
                         "Quantises the coefficients to signed words of W bits, 2 to 32, and "
                         "prints the integers one a line instead of the coefficients.",
                         true);
}

// A comma-separated option; nullopt (after the usage line) when it is missing or not a list of
// numbers.
std::optional<std::vector<double>> ListOption(const QCommandLineParser& parser, const char* name,
                                              const Console& console) {
    // A missing option fails with its own message before any parsing is tried.
    if (!parser.isSet(name)) {
        UsageError(console, std::string("--") + name + " is required");
        return std::nullopt;
    }
    const std::string text = Utf8(parser.value(name));
    auto values = ReadNumberList(text);
    // On a parse failure values is already nullopt, so returning it after the message reports the
    // failure to the caller.
    if (!values) {
        UsageError(console, std::string("--") + name + ": '" + text +
                                "' is not a comma-separated list of "
                                "numbers");
    }
    return values;
}

// Checks taps, then bands, desired values and weights, then density and the fixed-point options,
// and stops at the first failure after printing one usage line.
bool RemezCommand::ReadOptions(const QCommandLineParser& parser) {
    if (!parser.isSet("taps")) {
        UsageError("--taps is required");
        return false;
    }
    const std::string tapsText = Utf8(parser.value("taps"));
    const auto taps = ReadWholeInt(tapsText);
    if (!taps) {
        UsageError("--taps: '" + tapsText + "' is not a whole number");
        return false;
    }
    // For example, 4 is rejected as even and 4097 as too long.
    if (*taps < kMinCoefs || *taps > kMaxDesignCoefs || *taps % 2 == 0) {
        UsageError("--taps: " + tapsText + " is not an odd number from 3 to 4095");
        return false;
    }
    request.taps = *taps;

    const auto edges = ListOption(parser, "bands", console());
    if (!edges) return false;
    // The edge count must be even and must give 1 to kMaxExchangeBands bands; 5 edges or 0 edges
    // fail here.
    if (edges->size() % 2 != 0 || edges->size() < 2 ||
        edges->size() > 2 * static_cast<std::size_t>(kMaxExchangeBands)) {
        UsageError("--bands: give two edges per band, for 1 to 8 bands (" +
                   std::to_string(edges->size()) + " edges given)");
        return false;
    }
    for (std::size_t i = 0; i < edges->size(); ++i) {
        const double e = (*edges)[i];
        // The negated comparisons also reject NaN. Edges must rise strictly across all bands, so
        // bands cannot touch or overlap: "0,0.2,0.2,0.5" fails at edge 3.
        if (!(e >= 0.0 && e <= 0.5) || (i > 0 && !(e > (*edges)[i - 1]))) {
            UsageError("--bands: the edges must rise within 0 to 0.5 (edge " +
                       std::to_string(i + 1) + " is " + FormatText("%g", e) + ")");
            return false;
        }
    }
    const std::size_t bandCount = edges->size() / 2;

    const auto desired = ListOption(parser, "desired", console());
    if (!desired) return false;
    const auto weights = ListOption(parser, "weights", console());
    if (!weights) return false;
    // For example, four edges make two bands, so exactly two desired values and two weights are
    // needed.
    if (desired->size() != bandCount) {
        UsageError("--desired: one value per band is needed (" + std::to_string(bandCount) +
                   " bands, " + std::to_string(desired->size()) + " given)");
        return false;
    }
    if (weights->size() != bandCount) {
        UsageError("--weights: one value per band is needed (" + std::to_string(bandCount) +
                   " bands, " + std::to_string(weights->size()) + " given)");
        return false;
    }
    for (const double w : *weights) {
        // Written as a negation so that zero, negative and NaN weights all fail.
        if (!(w > 0.0)) {
            UsageError("--weights: every weight must be greater than 0");
            return false;
        }
    }
    // Band b takes edges 2b and 2b+1: "0,0.2,0.25,0.5" gives the bands 0 to 0.2 and 0.25 to 0.5.
    for (std::size_t b = 0; b < bandCount; ++b) {
        request.bands.push_back(
            {(*edges)[2 * b], (*edges)[2 * b + 1], (*desired)[b], (*weights)[b]});
    }

    request.density = kDefaultDensity;
    if (parser.isSet("density")) {
        const std::string text = Utf8(parser.value("density"));
        const auto density = ReadWholeInt(text);
        // A missing number, 0, or anything above kMaxGridDensity (for example 41) is rejected.
        if (!density || *density < 1 || *density > kMaxGridDensity) {
            UsageError("--density: '" + text + "' is not a whole number from 1 to 40");
            return false;
        }
        request.density = *density;
    }
    // The json flag comes from the base's --json option.
    request.json = json;
    // The fixed-point options are read last, and their result is the result of the whole check.
    return ReadFixedPointOptions(parser);
}

// The exchange's coefficients in words: rounded each on its own, or chosen together.
struct Words {
    QuantisedCoefs q;
    double deviation = 0.0;
};

// Copies the exchange bands into word bands, then either rounds each coefficient or searches the
// words jointly.
Words InWords(const std::vector<double>& coefs, const std::vector<ExchangeBand>& exchangeBands,
              const FixedPointRequest& request, bool optimised) {
    std::vector<WordBand> bands;
    for (const ExchangeBand& b : exchangeBands) {
        bands.push_back({b.lower, b.upper, b.desired, b.weight});
    }
    // Quantise runs in both cases because the search takes its word and fraction bits from the
    // format Quantise settled.
    Words words{Quantise(coefs, request), 0.0};
    if (optimised) {
        const WordSearchResult found =
            SearchWords(coefs, bands, words.q.format.wordBits, words.q.format.fracBits);
        words.q.values = found.values;
        words.deviation = found.deviation;
    } else {
        // With plain rounding, the deviation is measured on the rounded integers.
        words.deviation = WordsDeviation(words.q.values, words.q.format.fracBits, bands);
    }
    return words;
}

// Runs the exchange, prints every message to standard error, builds either the JSON text or the
// plain lines, and writes them.
int RemezCommand::Run() {
    const Console& console = this->console();
    const RemezRequest* request = &this->request;

    const ExchangeRun run = RunExchange(request->taps, request->bands, request->density);
    const FixedLengthResult& result = run.result;
    const bool ran = run.ran;
    const bool produced = run.produced;
    const std::vector<double>& coefs = run.coefs;
    // Copied so that a saturation warning can be appended without touching the run's own messages.
    std::vector<std::string> messages = run.messages;
    std::optional<Words> words;
    // Words are made only when the exchange produced coefficients and word bits were asked for.
    if (produced && fixedPoint) {
        words = InWords(coefs, request->bands, *fixedPoint, optimisedWords);
        const std::string saturation = SaturationText(words->q);
        if (!saturation.empty()) messages.push_back("WARNING: " + saturation);
    }
    // Messages go to standard error in JSON mode too, where they also appear in the report.
    for (const std::string& m : messages) PrintLine(console.err, m);

    std::string output;
    if (request->json) {
        JsonWriter json;
        json.BeginObject();
        json.Key("produced").Bool(produced);
        json.Key("status").Integer(result.status);
        json.Key("messages").BeginArray();
        for (const std::string& m : messages) json.String(m);
        json.EndArray();
        json.Key("taps").Integer(request->taps);
        json.Key("density").Integer(request->density);
        // There are three cases: a produced result reports its deviation, an exchange that could
        // not run reports null, and one that ran but broke down omits the key.
        if (produced) {
            json.Key("deviation").Number(result.deviation);
        } else if (!ran) {
            json.Key("deviation").Null();
        }
        json.Key("coefficients").BeginArray();
        if (produced) {
            // Exactly request->taps coefficients are written, the length asked for.
            for (int i = 0; i < request->taps; ++i) json.Number(coefs[i]);
        }
        json.EndArray();
        if (words) {
            json.Key("fixedPoint").BeginObject();
            json.Key("wordBits").Integer(words->q.format.wordBits);
            json.Key("fracBits").Integer(words->q.format.fracBits);
            // A word search has no rounding mode of its own, so it is reported by name.
            json.Key("rounding")
                .String(optimisedWords ? "optimised" : RoundingName(words->q.format.rounding));
            json.Key("saturated").Integer(words->q.saturated);
            json.Key("values").BeginArray();
            for (const int32_t v : words->q.values) json.Integer(v);
            json.EndArray();
            json.Key("deviation").Number(words->deviation);
            json.EndObject();
        }
        json.EndObject();
        output = json.Text();
    } else if (words) {
        for (const int32_t v : words->q.values) output += std::to_string(v) + "\n";
    } else if (produced) {
        // JsonNumber gives the 17-significant-digit form the help text promises for plain lines.
        for (int i = 0; i < request->taps; ++i) output += JsonNumber(coefs[i]) + "\n";
    }

    // Nothing is written when there is no output.
    const int written = output.empty() ? kExitFilter : WriteResult(output, QString(), console);
    // A run that gave no coefficients exits with kExitNoFilter even after its JSON report was
    // written; otherwise the write's status is returned.
    if (!produced) return kExitNoFilter;
    return written;
}

}  // namespace

int RunRemezCommand(const QStringList& arguments, const Console& console) {
    RemezCommand command;
    return command.Main(arguments, console);
}

}  // namespace ondela::cli
