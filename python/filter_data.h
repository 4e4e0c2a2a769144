// What the Python module hands out, as plain data (so that it pickles and compares by value), and
// the work behind its functions and methods, in plain C++: a design from typed values, Load, the
// description and Save, the magnitude response, words of a fixed-point format and the coefficient
// files. Errors are thrown as the three exceptions below, each with the program's own message.
#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/design_engine.h"
#include "engine/filter_spec.h"
#include "export/coef_export.h"
#include "export/fixed_point.h"
#include "workspace/current_filter.h"
#include "workspace/headless_designer.h"
#include "workspace/typed_design.h"

namespace ondela::python {

// An invalid specification or a use the module refuses (Python's ValueError).
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
// A design that is not possible, an exchange that broke down (Python's RuntimeError).
struct DesignError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file that cannot be read or written (Python's OSError); error is the system's error number,
// 0 when none is known.
struct FileError : std::runtime_error {
    FileError(int error, const std::string& message, std::string path)
        : std::runtime_error(message), error(error), path(std::move(path)) {}
    int error;
    std::string path;
};

// The Python names of the design's values, for the module's messages.
inline constexpr OptionNames kPythonNames{"f1",       "f2", "ripple", "max_coefs", "meet_in_format",
                                          "word_bits"};

// Why a design (of design_many) produced no filter, as the exception single calls raise.
enum class ErrorKind { kNone, kValue, kRuntime, kType, kMemory };

// A filter the module hands out: designed, loaded, or the failed entry of design_many.
struct FilterData {
    // The filter itself, as its description and Save see it: request, taps in their format,
    // origin, designed bands, the format or word its targets were met in; its achieved values
    // measured in its coefficient format.
    CurrentFilter filter;
    // What the report states (ondela-cli design --json): the entered values, the achieved values
    // (those of the words when the targets were met in a word), title and cursor.
    FilterSpec entered{};
    FilterSpec achieved{};
    std::optional<std::string> title;
    double cursorHz = 0.0;
    // How the command ended: 0 a filter, -1 an invalid specification, else the engine's status
    // word that stopped the design; the engine's status word (none when it did not run).
    int status = -1;
    std::optional<int> engineStatus;
    bool produced = false;
    // The values were designed or the file loaded, whatever came of it: entered holds what was
    // entered (false for an entry of design_many whose arguments could not be read).
    bool designed = false;
    std::vector<std::string> messages;
    // The words the achieved values were measured in (the targets met in a word).
    std::optional<ReportedWords> words;
    // Why Save writes no description of it; none when it does.
    std::optional<std::string> descriptionRefusal;
    // A loaded file: whether it was designed again from its specification (else its coefficients
    // were measured); none for a design. Its rate and the fields of its specification that held no
    // number go with an export.
    std::optional<bool> redesigned;
    double rate = 0.0;
    std::vector<std::string> unreadableFields;
    // design_many: why this entry produced no filter.
    ErrorKind error = ErrorKind::kNone;
    std::string errorMessage;

    // Whether the achieved values meet the entered targets (a miss beyond what the designer
    // lets pass, or words that hold no filter, do not).
    bool Met() const;
    bool operator==(const FilterData& other) const;
};

bool SameValues(const FilterSpec& a, const FilterSpec& b);

// The result of a typed design as the module hands it out; a design that produced no filter
// keeps why in error and errorMessage.
FilterData FromTypedDesign(const TypedDesignResult& result);
// Raises the error a failed design (error set) stands for.
[[noreturn]] void ThrowDesignError(const FilterData& filter);

// Designs the values (the achieved values measured in the word when one was asked for) or throws.
FilterData DesignOne(const TypedDesign& design);

// Loads a description file as Load does: designed again from its specification, else measured
// from its coefficients; throws when it gives no filter.
FilterData LoadFile(const std::string& path);

// The description Save writes, dated at when (local time).
std::string DescribeAt(const FilterData& filter, std::time_t when);
// Writes the description dated now to path, replacing a file there only once it is complete.
void SaveTo(const FilterData& filter, const std::string& path);

// The magnitude response at points frequencies from 0 up to (not including) half the rate: in
// format (none: the filter's), or the values of the words.
struct ResponseData {
    std::vector<double> frequencies;    // Hz
    std::vector<double> levels;         // dB; -240 where the magnitude vanishes
    std::vector<std::string> warnings;  // words saturated at the limits of the word
};
ResponseData ResponseOf(const FilterData& filter, int points, std::optional<int> format,
                        const std::optional<FixedPointRequest>& word);

// The filter's taps as the words of a fixed-point format, and what they achieve.
struct WordsData {
    FixedPointFormat format;
    std::vector<int> values;
    int saturated = 0;
    bool measured = false;  // the words hold a measurable filter: achieved is set
    FilterSpec achieved{};
    std::vector<std::string> messages;
    bool operator==(const WordsData& other) const;
};
WordsData QuantiseFilter(const FilterData& filter, const FixedPointRequest& word);

// What an export wrote: the words and what they state.
struct ExportData {
    std::string path;
    ExportFormat format = ExportFormat::Csv;
    QuantisedCoefs words;
    std::optional<double> targetAttenuation;
    std::optional<double> targetRipple;
    std::optional<double> achievedAttenuation;
    std::optional<double> achievedRipple;
    bool holdsFilter = true;
    std::optional<bool> targetsMet;
    std::vector<std::string> warnings;  // "warning: ...", as ondela-cli export prints them
};
// The export's choices besides the word.
struct ExportChoices {
    std::optional<ExportFormat> format;  // none: from the file name's extension
    std::string name = "fir";
    std::optional<int> radix;
    std::optional<CmsisType> cmsisType;
    bool realValues = false;
};
ExportData ExportFilter(const FilterData& filter, const std::string& path,
                        const FixedPointRequest& word, const ExportChoices& choices);

// One equiripple exchange of a given length: the coefficients and the weighted deviation, with
// its warnings; throws when it cannot run or broke down.
struct RemezData {
    std::vector<double> coefs;
    double deviation = 0.0;
    std::vector<std::string> warnings;
};
RemezData RemezExchange(int taps, const std::vector<ExchangeBand>& bands, int density);

}  // namespace ondela::python
