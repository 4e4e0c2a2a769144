/*
 * Decides whether the session's current filter can be exported, and with which warnings. The
 * checks run in a fixed order: validity, unreadable fields, coefficient count, then sampling
 * frequency. Each one returns at once with only its refusal filled in. Next, the request built
 * from choices and the filter's taps goes through ExportCoefficients. CurrentDesignSummary then
 * measures the quantised words it returns, and the warnings come from that summary.
 */
#include "workspace/export_guard.h"

#include "export/fixed_point.h"
#include "workspace/design_session.h"
#include "workspace/export_summary.h"

namespace ondela {

ExportVerdict JudgeExport(DesignSession& ws, const ExportSource& source, ExportFormat format,
                          const ExportRequest& choices, const std::string& program,
                          const std::string& version) {
    ExportVerdict verdict;
    const CurrentFilter& filter = ws.Current();
    if (!filter.valid) {
        verdict.refusal = ExportRefusal::kNoFilter;
        return verdict;
    }
    if (!source.unreadableFields.empty()) {
        verdict.refusal = ExportRefusal::kUnreadableFields;
        verdict.unreadableFields = source.unreadableFields;
        return verdict;
    }
    const std::span<const double> taps = filter.Taps();
    if (filter.Count() <= 0) {
        verdict.refusal = ExportRefusal::kNoCoefficients;
        verdict.problem = CoefficientProblem(taps);
        return verdict;
    }
    // Coefficients that do not go with a request need a positive rate from the front end; the
    // negated comparison also refuses a NaN rate.
    if (!filter.GoesWithRequest() && !(source.rate > 0.0)) {
        verdict.refusal = ExportRefusal::kNoSamplingRate;
        return verdict;
    }

    ExportRequest& request = verdict.request;
    request = choices;
    request.coefs.assign(taps.begin(), taps.end());
    // Any design summary in choices is dropped, since the summary describes the quantised words,
    // which exist only after the check below.
    request.design = DesignSummary{};
    // The export checks the identifier, the word, the coefficients and the format's options, and
    // quantises.
    const ExportResult checked = ExportCoefficients(format, request);
    if (!checked.error.empty()) {
        verdict.refusal = checked.refusedBy == ExportCheck::kCoefficients
                              ? ExportRefusal::kCoefficients
                              : ExportRefusal::kExport;
        verdict.problem = checked.error;
        // A refused verdict carries no half-built request.
        verdict.request = ExportRequest{};
        return verdict;
    }
    verdict.words = checked.quantised;
    const QuantisedCoefs& q = verdict.words;
    request.design = CurrentDesignSummary(ws, QuantisedValues(q), program, version);

    const DesignSummary& d = request.design;
    if (!d.noFilter.empty()) {
        verdict.warnings.push_back({ExportWarningKind::kNoFilter, q.format, d.noFilter});
    }
    // targetsMet stays unset when there were no targets or nothing was measured, so only an
    // explicit false gives this warning.
    if (d.targetsMet && !*d.targetsMet) {
        verdict.warnings.push_back({ExportWarningKind::kMissedTargets, q.format, d.missedTargets});
    }
    if (q.saturated > 0) {
        verdict.warnings.push_back(
            {ExportWarningKind::kSaturated, q.format, {}, q.saturated, q.values.size()});
    }
    return verdict;
}

}  // namespace ondela
