/*
 * Turns the Python module's requests into plain values (FilterData, ResponseData, WordsData,
 * ExportData, RemezData), and throws UsageError, DesignError, FileError or std::bad_alloc when a
 * request cannot be met. A design runs through DesignTyped and FromTypedDesign. Loading,
 * quantising and exporting each build a fresh HeadlessDesigner, give its session the filter
 * through LoadFilterFile or PutFilter, and read values and dialog messages back from it.
 * Describing, saving, the response, quantising and exporting all first refuse a FilterData whose
 * error is set. The Same helpers give FilterData and WordsData their equality by comparing every
 * field they hold, doubles by bit pattern.
 */
#include "python/filter_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "engine/response.h"
#include "engine/targets.h"
#include "numbers/number_text.h"
#include "workspace/description_writer.h"
#include "workspace/design_session.h"
#include "workspace/exchange_run.h"
#include "workspace/export_guard.h"
#include "workspace/export_summary.h"
#include "workspace/export_warning_text.h"
#include "workspace/file_replace.h"
#include "workspace/filter_file_text.h"
#include "workspace/measurable_coefs.h"

namespace ondela::python {

namespace {

// The lowest level a response states: magnitudes below kMagnitudeFloor read -240 dB.
constexpr double kFloorDb = -240.0;
// The most frequencies ResponseOf evaluates in one call; a points value outside 1 to this limit is
// refused before any vector is sized.
constexpr int kMaxResponsePoints = 1000000;

// Compares the 64-bit patterns rather than the values, so two NaNs with the same bits are equal
// and 0.0 differs from -0.0; this keeps operator== true for a filter compared with itself even
// when its values hold NaN.
bool SameDouble(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Equal only when both spans have the same length and every pair matches bit for bit; the
// four-iterator std::equal checks the lengths as well.
bool SameDoubles(std::span<const double> a, std::span<const double> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameDouble);
}

// Two absent requests are equal, and one absent with one present are not; two present requests
// need the same word size, fraction bits and rounding.
bool SameWord(const std::optional<FixedPointRequest>& a,
              const std::optional<FixedPointRequest>& b) {
    if (!a || !b) return !a && !b;
    return a->wordBits == b->wordBits && a->fracBits == b->fracBits && a->rounding == b->rounding;
}

// Compares the band layout (type, rate and all four edges) and the format or word the targets were
// met in, then the request, the achieved values, both tap lists, format, origin and validity.
bool SameFilter(const CurrentFilter& a, const CurrentFilter& b) {
    const DesignBands& p = a.designBands;
    const DesignBands& q = b.designBands;
    const bool sameBands =
        p.type == q.type && SameDouble(p.fs, q.fs) &&
        SameDoubles(std::span<const double>(p.edge, 4), std::span<const double>(q.edge, 4));
    // Both must lack targetsMetIn, or both must hold one with the same format and word; b is
    // dereferenced only after the has_value comparison has shown that it holds one whenever a
    // does.
    const bool sameMet =
        a.targetsMetIn.has_value() == b.targetsMetIn.has_value() &&
        (!a.targetsMetIn || (a.targetsMetIn->format == b.targetsMetIn->format &&
                             SameWord(a.targetsMetIn->word, b.targetsMetIn->word)));
    return SameValues(a.request, b.request) && SameValues(a.achieved, b.achieved) &&
           SameDoubles(a.taps, b.taps) && SameDoubles(a.referenceTaps, b.referenceTaps) &&
           a.format == b.format && a.origin == b.origin && a.valid == b.valid && sameBands &&
           sameMet;
}

// Field by field over word size, fraction bits and rounding, used for reported words and for
// WordsData.
bool SameFormat(const FixedPointFormat& a, const FixedPointFormat& b) {
    return a.wordBits == b.wordBits && a.fracBits == b.fracBits && a.rounding == b.rounding;
}

// Absent words match only absent words; present ones need the same format, the same saturation
// count and every value equal.
bool SameWords(const std::optional<ReportedWords>& a, const std::optional<ReportedWords>& b) {
    if (!a || !b) return !a && !b;
    return SameFormat(a->format, b->format) && a->saturated == b->saturated &&
           a->values == b->values;
}

// The message that says why a command gave no filter: the last one shown.
std::string LastMessage(const std::vector<std::string>& messages, const char* otherwise) {
    // Falls back to otherwise when nothing was shown, so a thrown error always carries a text.
    return messages.empty() ? std::string(otherwise) : messages.back();
}

// A designer whose current filter is the one handed out, to measure and export it as the session
// does.
void PutFilter(HeadlessDesigner& designer, const FilterData& filter) {
    // The designer's session takes the filter's CurrentFilter, so measuring and export see the
    // same taps, format and request as the FilterData; the FilterData itself is passed const.
    designer.ws->TakeFilter(filter.filter);
}

// Listed in the error ExportFilter raises when neither to= nor the path's extension names a
// format.
const char* const kExportFormatNames = "coe, mif, vhdl, verilog, cmsis, csv, npy or json";

}  // namespace

// Every double is compared by bit pattern, so NaN values still equal themselves; type, maxCoefs
// and numCoefs are compared with ==.
bool SameValues(const FilterSpec& a, const FilterSpec& b) {
    return SameDouble(a.fs, b.fs) && SameDouble(a.attenuation, b.attenuation) &&
           SameDouble(a.ripple, b.ripple) && SameDouble(a.f1, b.f1) && SameDouble(a.f2, b.f2) &&
           SameDouble(a.bandwidth, b.bandwidth) && a.type == b.type && a.maxCoefs == b.maxCoefs &&
           a.numCoefs == b.numCoefs;
}

// A filter that was not produced, or an entry that holds an error, never counts as met.
bool FilterData::Met() const {
    if (!produced || error != ErrorKind::kNone) return false;
    // When words are present, a non-empty NoFilterReason for the achieved attenuation and ripple
    // means the words hold no filter, so the targets are not met whatever the comparison says.
    if (words && !NoFilterReason(achieved.attenuation, achieved.ripple).empty()) return false;
    // Otherwise the targets are met exactly when CompareWithTargets reports no miss between the
    // entered and the achieved values.
    return !CompareWithTargets(entered, achieved).Any();
}

// Every field takes part, messages and errorMessage included, so two filters designed alike but
// having shown different messages compare unequal.
bool FilterData::operator==(const FilterData& o) const {
    return SameFilter(filter, o.filter) && SameValues(entered, o.entered) &&
           SameValues(achieved, o.achieved) && title == o.title &&
           SameDouble(cursorHz, o.cursorHz) && status == o.status &&
           engineStatus == o.engineStatus && produced == o.produced && designed == o.designed &&
           messages == o.messages && SameWords(words, o.words) &&
           descriptionRefusal == o.descriptionRefusal && redesigned == o.redesigned &&
           SameDouble(rate, o.rate) && unreadableFields == o.unreadableFields && error == o.error &&
           errorMessage == o.errorMessage;
}

bool WordsData::operator==(const WordsData& o) const {
    // Includes the messages and the achieved values; achieved is compared even when measured is
    // false, and then both hold their defaults.
    return SameFormat(format, o.format) && values == o.values && saturated == o.saturated &&
           measured == o.measured && SameValues(achieved, o.achieved) && messages == o.messages;
}

FilterData FromTypedDesign(const TypedDesignResult& result) {
    FilterData f;
    // A result with a problem text gives an entry whose designed flag is false and whose other
    // fields keep their defaults; only the error kind and message are set.
    if (!result.problem.empty()) {
        // Running out of memory becomes kMemory, which ThrowDesignError raises as std::bad_alloc;
        // any other problem is a value error.
        f.error = result.outOfMemory ? ErrorKind::kMemory : ErrorKind::kValue;
        f.errorMessage = result.problem;
        return f;
    }
    f.designed = true;
    f.filter = result.described;
    f.entered = result.record.filter.request;
    f.achieved = result.record.filter.achieved;
    f.title = result.record.title;
    f.cursorHz = result.record.cursorHz;
    f.status = result.status;
    f.engineStatus = result.engineStatus;
    f.produced = result.produced;
    f.messages = result.messages;
    f.words = result.words;
    f.descriptionRefusal = result.descriptionRefusal;
    // The rate a later export is judged with is the request's sampling frequency here; LoadFile
    // sets it from the file instead.
    f.rate = f.filter.request.fs;
    if (!f.produced) {
        // An invalid specification is refused before the engine runs; a design the engine could
        // not make is not possible.
        f.error = result.entered ? ErrorKind::kRuntime : ErrorKind::kValue;
        // The last message the designer showed becomes the reason, with a fixed text when none was
        // shown.
        f.errorMessage = LastMessage(f.messages, "No filter was designed");
    }
    return f;
}

void ThrowDesignError(const FilterData& f) {
    // kRuntime becomes DesignError and kMemory std::bad_alloc; kValue, kType and any other kind
    // fall through to UsageError.
    switch (f.error) {
        case ErrorKind::kRuntime:
            throw DesignError(f.errorMessage);
        case ErrorKind::kMemory:
            throw std::bad_alloc();
        default:
            throw UsageError(f.errorMessage);
    }
}

FilterData DesignOne(const TypedDesign& design) {
    // Runs the typed design in report use, with the Python names in its messages. FromTypedDesign
    // sets an error for every result that produced no filter, so a filter that DesignOne returns
    // has always been produced.
    FilterData f = FromTypedDesign(DesignTyped(design, kPythonNames, TypedDesignUse::kReport));
    if (f.error != ErrorKind::kNone) ThrowDesignError(f);
    return f;
}

FilterData LoadFile(const std::string& path) {
    // Each load gets its own HeadlessDesigner, so nothing carries over from one load to the next.
    HeadlessDesigner designer;
    DesignSession& ws = *designer.ws;
    // The start-up coefficient format is selected before loading, so a file that is measured from
    // its coefficients is measured in that format.
    ws.SelectFormat(static_cast<CoefFormat>(designer.StartupCoefFormat()));
    const LoadOutcome load = ws.LoadFilterFile(path);
    const std::vector<std::string>& messages = designer.dialogs().Messages();
    // A file that could not be read raises FileError with error number 0, which the module's
    // translator turns into a plain OSError without an errno.
    if (!load.read) throw FileError(0, LastMessage(messages, "Could not read the File"), path);

    const bool produced = ws.Current().valid;
    // Counts as redesigned only when a filter came out and it goes with the file's request;
    // otherwise its coefficients were measured.
    const bool redesigned = produced && ws.Current().GoesWithRequest();
    if (!produced) {
        // A specification the engine ran on but could not meet is a DesignError; no filter for any
        // other reason is a UsageError.
        if (load.design && load.design->entered) {
            throw DesignError(LastMessage(messages, "No filter was designed"));
        }
        throw UsageError(LastMessage(messages, "No filter in this file"));
    }
    // A measured filter from a file that gave no rate has no values to state, so it is refused
    // instead of being handed out with empty values.
    if (!redesigned && MeasuredWithoutRate(ws, load)) {
        // Coefficients without a sampling frequency give no values at all.
        throw UsageError(path +
                         ": no sampling frequency (\"fs = ...\" in the header); its coefficients "
                         "cannot be measured");
    }

    FilterData f;
    f.filter = ws.CurrentSnapshot();
    f.descriptionRefusal = ws.DescriptionRefusal();
    // Recorded as the report records it: the entered and achieved values, the title and the cursor
    // are taken from this record, not read from the session directly.
    const FilterRecord record = RecordCurrentFilter(ws, true);
    f.entered = record.filter.request;
    f.achieved = record.filter.achieved;
    f.title = record.title;
    f.cursorHz = record.cursorHz;
    // A loaded filter always counts as a finished command (0), produced and designed, because
    // every failure has already thrown above.
    f.status = 0;
    f.engineStatus = load.design ? load.design->engineStatus : std::nullopt;
    f.produced = true;
    f.designed = true;
    // Copied after recording, so the list holds every message that the load and the recording
    // showed.
    f.messages = designer.dialogs().Messages();
    f.redesigned = redesigned;
    // The rate comes from the file itself rather than from the request's fs; a later export is
    // judged with it.
    f.rate = load.fileRate;
    f.unreadableFields = ws.m_unreadableFields;
    return f;
}

std::string DescribeAt(const FilterData& f, std::time_t when) {
    // The checks run in a fixed order: an error entry, then a refusal recorded at design or load,
    // then no valid coefficients, then a description cut short. Each raises a UsageError carrying
    // Save's own message.
    if (f.error != ErrorKind::kNone) throw UsageError(f.errorMessage);
    if (f.descriptionRefusal) throw UsageError(*f.descriptionRefusal);
    const DescriptionText description = DescribeFilter(f.filter, when);
    if (description.missing) throw UsageError("No valid filter coefs available");
    if (description.cut) throw UsageError("Sorry... there are too many coefs to display!");
    return description.text;
}

void SaveTo(const FilterData& f, const std::string& path) {
    // The text is built first, so a refused description raises before the path is touched.
    const std::string text = DescribeAt(f, std::time(nullptr));
    // As Save does: the file already there is replaced only once the new text is written.
    if (!UsableFilePath(path)) throw FileError(ENAMETOOLONG, "Could not create File!", path);
    FileReplaceFailure failure;
    if (!ReplaceFileContents(path, text, &failure)) {
        // The failure's stage picks Save's message: either the file could not be created or it
        // could not be written to.
        throw FileError(failure.error,
                        failure.stage == FileReplaceFailure::kCreate ? "Could not create File!"
                                                                     : "Could not write to File",
                        path);
    }
}

ResponseData ResponseOf(const FilterData& f, int points, std::optional<int> format,
                        const std::optional<FixedPointRequest>& word) {
    // An entry that holds an error has no taps to evaluate, so its message is raised as a
    // UsageError.
    if (f.error != ErrorKind::kNone) throw UsageError(f.errorMessage);
    if (points < 1 || points > kMaxResponsePoints) {
        throw UsageError(FormatText("points: %d is outside 1 to %d", points, kMaxResponsePoints));
    }
    const std::span<const double> taps = f.filter.Taps();
    const int n = static_cast<int>(taps.size());
    // The taps are copied into a zero-filled array of kCoefArraySize entries, the form
    // CoefsMeasurable and MagnitudeAt take; n tells them how many entries are taps.
    std::vector<double> coefs(kCoefArraySize, 0.0);
    std::copy(taps.begin(), taps.end(), coefs.begin());
    // Without a format, the filter's own coefficient format decides how the taps are rounded for
    // the evaluation.
    int fmt = format ? *format : f.filter.format;
    ResponseData response;
    if (word) {
        // The words' values, exactly, evaluated in double precision.
        const TapsInWords words = QuantiseTaps(taps, *word);
        std::copy(words.values.begin(), words.values.end(), coefs.begin());
        // The words' values are already exact, so they are evaluated as 64-bit floats with no
        // further rounding.
        fmt = FLT64;
        // Saturation becomes a warning for the caller to raise, not an error, and the response is
        // still computed.
        if (words.words.saturated > 0) response.warnings.push_back(SaturationText(words.words));
    }
    // Taps that cannot be measured in the chosen format stop the call before any frequency is
    // evaluated.
    if (!CoefsMeasurable(coefs.data(), n, fmt)) throw UsageError(kNoValidCoefsMessage);
    // The frequencies scale with half the achieved rate: with fs 48000 and 4 points, x is 0, 0.25,
    // 0.5 and 0.75, and the frequencies are 0, 6000, 12000 and 18000 Hz, never fs/2 itself.
    const double nyquist = f.filter.achieved.fs / 2.0;
    response.frequencies.resize(static_cast<std::size_t>(points));
    response.levels.resize(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) / points;  // fraction of fs/2
        const double magnitude = MagnitudeAt(coefs.data(), n, x, fmt);
        response.frequencies[static_cast<std::size_t>(i)] = x * nyquist;
        // A magnitude of 0.1 reads -20 dB; a magnitude below kMagnitudeFloor, zero included, whose
        // logarithm would be minus infinity, reads kFloorDb.
        response.levels[static_cast<std::size_t>(i)] =
            magnitude < kMagnitudeFloor ? kFloorDb : 20.0 * std::log10(magnitude);
    }
    return response;
}

WordsData QuantiseFilter(const FilterData& f, const FixedPointRequest& word) {
    if (f.error != ErrorKind::kNone) throw UsageError(f.errorMessage);
    // Taps that the coefficient check refuses are reported before a designer is built.
    if (const std::string problem = CoefficientProblem(f.filter.Taps()); !problem.empty()) {
        throw UsageError(problem);
    }
    HeadlessDesigner designer;
    PutFilter(designer, f);
    ReportedWords words;
    WordsData data;
    // MeasureInWords fills words and returns whether they hold a measurable filter; only then is
    // the session's achieved value, now measured in the words, copied over.
    data.measured = MeasureInWords(*designer.ws, word, words);
    data.format = words.format;
    data.values = words.values;
    data.saturated = words.saturated;
    if (data.measured) data.achieved = designer.ws->Current().achieved;
    // The messages are those the fresh designer showed while measuring, none from the filter's own
    // design.
    data.messages = designer.dialogs().Messages();
    return data;
}

ExportData ExportFilter(const FilterData& f, const std::string& path, const FixedPointRequest& word,
                        const ExportChoices& choices) {
    if (f.error != ErrorKind::kNone) throw UsageError(f.errorMessage);
    ExportFormat format;
    // An explicit format wins; the path's extension is consulted only when none is given.
    if (choices.format) {
        format = *choices.format;
    } else {
        // The format the file name's extension names.
        std::optional<ExportFormat> named;
        // Every format from the first enumerator through Json is tried against the end of the
        // path, and a later match replaces an earlier one. The path must be longer than the
        // extension, so a bare ".csv" names no format.
        for (int k = 0; k <= static_cast<int>(ExportFormat::Json); ++k) {
            const auto candidate = static_cast<ExportFormat>(k);
            const std::string extension = ExportFileExtension(candidate);
            if (path.size() > extension.size() &&
                path.compare(path.size() - extension.size(), extension.size(), extension) == 0) {
                named = candidate;
            }
        }
        if (!named) {
            throw UsageError(std::string("to: the file name's extension names no format; give "
                                         "to= one of ") +
                             kExportFormatNames);
        }
        format = *named;
    }
    const char* formatName = ExportFormatName(format);
    // The identifier of the declarations is checked before any option, so its problem is reported
    // first.
    if (const std::string problem = IdentifierProblem(choices.name); !problem.empty()) {
        throw UsageError("name: " + problem);
    }
    ExportRequest request;
    request.fixed = word;
    request.name = choices.name;
    if (choices.radix) {
        // The radix applies only to coe and mif, and only 10 or 16 are taken.
        if (format != ExportFormat::Coe && format != ExportFormat::Mif) {
            throw UsageError(std::string("radix applies to coe and mif only, not to ") +
                             formatName);
        }
        if (*choices.radix != 10 && *choices.radix != 16) {
            throw UsageError(FormatText("radix: %d is neither 10 nor 16", *choices.radix));
        }
        request.options.radix = *choices.radix;
    }
    if (choices.realValues) {
        // Real values apply only to csv and npy.
        if (format != ExportFormat::Csv && format != ExportFormat::Npy) {
            throw UsageError(std::string("real applies to csv and npy only, not to ") + formatName);
        }
        request.options.realValues = true;
    }
    // An explicit cmsis_type with any other format is refused, even though it would be ignored.
    if (choices.cmsisType && format != ExportFormat::Cmsis) {
        throw UsageError(std::string("cmsis_type applies to cmsis only, not to ") + formatName);
    }
    // For CMSIS a missing cmsis_type comes from the word: 16 bits gives Q15 and 32 bits gives Q31,
    // while any other size, such as 24, needs the type given explicitly.
    if (format == ExportFormat::Cmsis) {
        const int w = word.wordBits;
        if (choices.cmsisType) {
            request.options.cmsisType = *choices.cmsisType;
        } else if (w == 16 || w == 32) {
            request.options.cmsisType = w == 16 ? CmsisType::Q15 : CmsisType::Q31;
        } else {
            throw UsageError(FormatText(
                "a CMSIS header of a %d-bit word needs cmsis_type=\"f32\" (q15 takes 16 bits, "
                "q31 32 bits)",
                w));
        }
    }

    // A fresh designer holding the filter judges the export as the window would, with the rate and
    // the unreadable fields taken from the FilterData.
    HeadlessDesigner designer;
    PutFilter(designer, f);
    const ExportVerdict verdict =
        JudgeExport(*designer.ws, ExportSource{f.rate, f.unreadableFields}, format, request,
                    kAppTitle, ONDELA_PRODUCT_VERSION);
    // Every refusal ends the export before anything is written; kNoCoefficients, kCoefficients and
    // kExport each carry their own problem text.
    switch (verdict.refusal) {
        case ExportRefusal::kNone:
            break;
        case ExportRefusal::kNoFilter:
            throw UsageError("No valid filter to export");
        case ExportRefusal::kUnreadableFields: {
            // The field names are joined with ", " and the verb agrees with their count: one field
            // "holds", two or more "hold".
            std::string fields;
            for (const std::string& field : verdict.unreadableFields)
                fields += (fields.empty() ? "" : ", ") + field;
            throw UsageError("its specification cannot be read (" + fields +
                             (verdict.unreadableFields.size() > 1 ? " hold" : " holds") +
                             " no number); nothing is exported");
        }
        case ExportRefusal::kNoSamplingRate:
            throw UsageError(
                "no sampling frequency (\"fs = ...\" in the header); its coefficients cannot be "
                "measured");
        case ExportRefusal::kNoCoefficients:
        case ExportRefusal::kCoefficients:
        case ExportRefusal::kExport:
            throw UsageError(verdict.problem);
    }
    // The file is made from the judged request rather than the one built above, and the summary
    // below reads from that same request.
    const ExportResult result = ExportCoefficients(format, verdict.request);
    if (!result.error.empty()) throw UsageError(result.error);
    FileReplaceFailure failure;
    // The file is replaced only once the whole content is written.
    if (!UsableFilePath(path) || !ReplaceFileContents(path, result.content, &failure)) {
        // An unusable path is reported with ENAMETOOLONG; a failed write is reported with the
        // error number the replacement recorded, and strerror gives its text.
        const int error = UsableFilePath(path) ? failure.error : ENAMETOOLONG;
        throw FileError(error, "cannot write " + path + ": " + std::strerror(error), path);
    }

    ExportData data;
    data.path = path;
    data.format = format;
    data.words = result.quantised;
    const DesignSummary& d = verdict.request.design;
    data.targetAttenuation = d.targetAttenuation;
    data.targetRipple = d.targetRipple;
    data.achievedAttenuation = d.achievedAttenuation;
    data.achievedRipple = d.achievedRipple;
    // The words hold a filter when the summary gives no reason why they do not.
    data.holdsFilter = d.noFilter.empty();
    data.targetsMet = d.targetsMet;
    // Each warning is turned into the same line ondela-cli export prints.
    for (const ExportWarning& warning : verdict.warnings) {
        data.warnings.push_back(ExportWarningLine(warning));
    }
    return data;
}

RemezData RemezExchange(int taps, const std::vector<ExchangeBand>& bands, int density) {
    // Only odd lengths from kMinCoefs to kMaxDesignCoefs are run.
    if (taps < kMinCoefs || taps > kMaxDesignCoefs || taps % 2 == 0) {
        throw UsageError(FormatText("taps: %d is not an odd number from 3 to 4095", taps));
    }
    // At least one band and at most kMaxExchangeBands; the message counts edges, two per band
    // given.
    if (bands.empty() || bands.size() > static_cast<std::size_t>(kMaxExchangeBands)) {
        throw UsageError(
            FormatText("bands: give two edges per band, for 1 to 8 bands (%zu edges "
                       "given)",
                       2 * bands.size()));
    }
    double last = -1.0;
    // The edges are walked as one flat list, lower then upper: bands {0, 0.2} and {0.25, 0.5} give
    // 0, 0.2, 0.25, 0.5, which rise strictly and pass. An edge equal to the one before it, outside
    // 0 to 0.5, or NaN is refused with its 1-based position.
    for (std::size_t i = 0; i < 2 * bands.size(); ++i) {
        const double e = i % 2 == 0 ? bands[i / 2].lower : bands[i / 2].upper;
        if (!(e >= 0.0 && e <= 0.5) || (i > 0 && !(e > last))) {
            throw UsageError(
                FormatText("bands: the edges must rise within 0 to 0.5 (edge %zu is "
                           "%g)",
                           i + 1, e));
        }
        last = e;
    }
    for (const ExchangeBand& b : bands) {
        // Written as !(weight > 0), so a NaN weight is refused along with zero and negative ones.
        if (!(b.weight > 0.0)) throw UsageError("weights: every weight must be greater than 0");
    }
    // The grid density must lie from 1 to kMaxGridDensity.
    if (density < 1 || density > kMaxGridDensity) {
        throw UsageError(FormatText("density: %d is not a whole number from 1 to 40", density));
    }
    const ExchangeRun run = RunExchange(taps, bands, density);
    if (!run.produced) {
        // The first message of the run is given as the reason, or "no filter" when there is none.
        const std::string why = run.messages.empty() ? "no filter" : run.messages.front();
        // Edges that the exchange itself finds invalid are a usage error; any other breakdown is a
        // DesignError.
        if (run.result.status == EDGES_INVALID) throw UsageError(why);
        throw DesignError(why);
    }
    // The run's messages are handed back as warnings for the caller to raise.
    return {run.coefs, run.result.deviation, run.messages};
}

}  // namespace ondela::python
