// The JSON report of a filter that the design and analyse commands write: how the command ended,
// the messages shown, the coefficient format, the title, the entered and the achieved values and
// the coefficients of a filter: the session's current one, or one recorded (FilterRecord).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "workspace/headless_designer.h"

namespace ondela::cli {

struct FilterReport {
    int status = 0;                     // 0 a filter resulted; otherwise why not
    std::optional<int> engineStatus;    // the engine's status word; null when it did not run
    std::vector<std::string> messages;  // every message shown, in order
    bool produced = false;  // a filter resulted: title, achieved values and coefficients follow
    bool entered = true;    // the entered specification is known ("entered" is null otherwise)
    // Reports of a filter file: whether the filter was designed again from the file's
    // specification (true) or measured from its coefficients (false); null without a filter.
    // Not written when the report is not about a file.
    bool aboutFile = false;
    bool redesigned = false;
    // The fixed-point word the achieved values were measured in ("fixedPoint"; written only when
    // the command was asked for one).
    std::optional<ReportedWords> words;
    // The line of a batch's input the report answers ("line", written first); none elsewhere.
    std::optional<int> line;
};

// The report of the filter recorded as JSON text (JsonWriter's layout, a line end after the
// closing brace).
std::string FilterReportJson(const FilterRecord& filter, const FilterReport& report,
                             JsonWriter::Layout layout = JsonWriter::Layout::kIndented);
// The same of the session's current filter.
std::string FilterReportJson(DesignSession& ws, const FilterReport& report);

}  // namespace ondela::cli
