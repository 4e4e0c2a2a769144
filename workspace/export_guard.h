// The one judgement of an export of the current filter, which the window's Export dialog and the
// command line's export both make: whether the filter can be exported at all and why not, and
// which warnings go with the words. It states the reasons and warnings as values; each front end
// words them its own way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/coef_export.h"

namespace ondela {

class DesignSession;

// Why the current filter cannot be exported, in the order the checks are made; the last two come
// from the export's own checks (ExportCoefficients), which name the identifier and the word
// before the coefficients and the format's options after them.
enum class ExportRefusal {
    kNone,              // it can be
    kNoFilter,          // there is no valid filter
    kUnreadableFields,  // its specification had fields without a number, which Load completed
    kNoCoefficients,    // a valid filter without coefficients
    kNoSamplingRate,    // coefficients without a specification came without a sampling frequency
    kCoefficients,      // coefficients that cannot be quantised (NaN or infinite values)
    kExport,            // the export refuses the identifier, the word or the format's options
};

enum class ExportWarningKind {
    kNoFilter,       // the words hold no filter
    kMissedTargets,  // the filter misses its targets in the words
    kSaturated,      // coefficients saturated at the limits of the word
};

struct ExportWarning {
    ExportWarningKind kind = ExportWarningKind::kNoFilter;
    FixedPointFormat word;  // the words the warning is about
    // kNoFilter: why the words hold no filter; kMissedTargets: the targets missed, in words
    // ("stop-band attenuation A dB (T dB asked for), ...", or that the words hold no filter).
    std::string reason;
    int saturated = 0;      // kSaturated: the coefficients clipped
    std::size_t count = 0;  // kSaturated: of how many
};

struct ExportVerdict {
    ExportRefusal refusal = ExportRefusal::kNone;
    // kNoCoefficients, kCoefficients and kExport: the problem, in words for the user.
    std::string problem;
    // kUnreadableFields: the fields without a number.
    std::vector<std::string> unreadableFields;
    // Unless refused: the request complete with the current filter's coefficients and the design
    // summary of its words, ready for ExportCoefficients; the words; the warnings, in the order
    // they are told (no filter, missed targets, saturation).
    ExportRequest request;
    QuantisedCoefs words;
    std::vector<ExportWarning> warnings;

    bool Refused() const { return refusal != ExportRefusal::kNone; }
};

// What a front end knows of the filter it exports beyond the workspace's current filter.
struct ExportSource {
    // The sampling frequency that goes with coefficients read or edited without a specification:
    // without one they cannot be measured.
    double rate = 0.0;
    // Fields of the loaded specification that held no number (DesignSession::m_unreadableFields):
    // Load designed with them completed, so the words would state a design the file does not hold.
    std::vector<std::string> unreadableFields;
};

// Judges the export of the workspace's current filter in format with the word, identifier and
// options of choices (its coefficients and design are not read): the checks in the order of
// ExportRefusal, then the words quantised and measured silently (CurrentDesignSummary, with
// program and version) and their warnings.
ExportVerdict JudgeExport(DesignSession& ws, const ExportSource& source, ExportFormat format,
                          const ExportRequest& choices, const std::string& program,
                          const std::string& version);

}  // namespace ondela
