// Measuring the current filter in a fixed-point word: the taps are quantised to the word, and the
// values the words stand for are measured as the filter the words hold.
#include "engine/response.h"
#include "export/fixed_point.h"
#include "numbers/number_text.h"
#include "workspace/design_session.h"
#include "workspace/export_summary.h"
#include "workspace/measurable_coefs.h"

namespace ondela {

WordOutcome DesignSession::MeasureInWord(const FixedPointRequest& fixed) {
    const std::size_t mark = MessageMark();
    WordOutcome outcome;
    const auto finish = [&] {
        outcome.messages = ShownSince(mark);
        return outcome;
    };
    const int n = m_current.Count();
    const TapsInWords quantised = QuantiseTaps(m_current.Taps(), fixed);
    const QuantisedCoefs& q = quantised.words;
    const std::vector<double>& values = quantised.values;
    outcome.words = q;
    if (q.saturated > 0) ShowMessage(SaturationText(q));
    if (!CoefsMeasurable(values.data(), n, FLT64)) {
        ShowMessage(FormatText("The coefficients in %s hold no measurable filter",
                               FixedPointFormatText(q.format).c_str()));
        return finish();
    }
    FilterSpec measured = m_current.achieved;
    AnalyseCoefs(measured, values.data(), n, FLT64);
    m_current.achieved = measured;
    outcome.measured = true;
    if (const std::string reason = NoFilterReason(measured.attenuation, measured.ripple);
        !reason.empty()) {
        ShowMessage(FormatText("The coefficients in %s hold no filter: ",
                               FixedPointFormatText(q.format).c_str()) +
                    reason);
    }
    return finish();
}

}  // namespace ondela
