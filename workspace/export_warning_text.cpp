/*
 * Words one export warning as a single line. The format is named by its word bits and its
 * fraction-bit text, and the warning's kind picks the sentence, which carries the reason for a
 * missing filter or missed targets, or the saturated count and the word's range.
 */
#include "workspace/export_warning_text.h"

#include "export/fixed_point.h"
#include "numbers/number_text.h"

namespace ondela {

std::string ExportWarningLine(const ExportWarning& warning) {
    const FixedPointFormat& w = warning.word;
    const std::string word =
        FormatText("%d-bit words with ", w.wordBits) + FractionBitsText(w.fracBits);
    switch (warning.kind) {
        case ExportWarningKind::kNoFilter:
            return "warning: the " + word + " hold no filter: " + warning.reason +
                   "; no achieved values are stated";
        case ExportWarningKind::kMissedTargets:
            return "warning: in " + word +
                   " the filter misses its specification: " + warning.reason;
        case ExportWarningKind::kSaturated:
            return FormatText(
                "warning: %d of %zu coefficients saturated at the limits of the %d-bit word (%lld "
                "to %lld) with %s; fewer fraction bits keep them inside",
                warning.saturated, warning.count, w.wordBits,
                static_cast<long long>(WordMin(w.wordBits)),
                static_cast<long long>(WordMax(w.wordBits)), FractionBitsText(w.fracBits).c_str());
    }
    // Reached only for a kind value the switch does not list, and such a warning gives an empty
    // line.
    return {};
}

}  // namespace ondela
