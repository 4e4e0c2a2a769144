/*
 * Keeps the current filter (request, achieved values, taps) with a log of the messages shown, and
 * designs through member callables that wrap the engine, the analysis, the clock and file writes.
 * CreateFromSpec clears the taps and validates, EnterSpec stores the request and sets the view's
 * rate, and DesignEntered calls RunDesign, with a busy popup for large counts. RunDesign validates
 * again, designs, reports the engine's status and measures the taps. Each outcome returns the
 * messages logged since its own mark, and SetFormat measures the current filter again in a new
 * format.
 */
#include "workspace/filter_workspace.h"

#include <unistd.h>

#include <algorithm>

#include "engine/design_engine.h"
#include "engine/filter_limits.h"
#include "engine/response_analysis.h"
#include "settings/preferences.h"
#include "settings/setting_keys.h"
#include "workspace/editor_port.h"
#include "workspace/main_window_port.h"
#include "workspace/request_check.h"
#include "workspace/user_dialogs.h"

namespace ondela {

namespace {

int ClampCount(int n) {
    // Negative counts become 0, and larger ones stop at the array size.
    return std::clamp(n, 0, kCoefArraySize);
}

}  // namespace

// Grows the taps with zeros to cover n but never shrinks them, and the pointer holds until the
// next resize.
double* FilterWorkspace::TapsCovering(int n) {
    const std::size_t count = static_cast<std::size_t>(ClampCount(n));
    if (m_current.taps.size() < count) m_current.taps.resize(count, 0.0);
    return m_current.taps.data();
}

void FilterWorkspace::ZeroTaps() {
    std::fill(m_current.taps.begin(), m_current.taps.end(), 0.0);
}

FilterWorkspace::FilterWorkspace() : m_text(kTextCapacity, '\0') {
    m_designFilter = [this](const FilterSpec& request) {
        if (!m_engine) {
            DesignResult none;  // NOT_POSSIBLE, the request as it came
            none.achieved = request;
            return none;
        }
        DesignResult outcome = m_engine->DesignFilter(request, m_halfBandCorrection);
        // Kept so the analysis can measure this design over its own bands.
        m_current.designBands = outcome.bands;
        return outcome;
    };
    m_designAtLength = [this](int n) {
        if (!m_engine) return DesignResult{};  // NOT_POSSIBLE
        DesignResult outcome = m_engine->DesignAtLength(n);
        m_current.designBands = outcome.bands;
        return outcome;
    };
    // Coefficients that go with the design just made are measured over its bands.
    m_analyseResponse = [this](FilterSpec& spec, const double* coefs, int n, int fmt) {
        // Taps not going with the request, or a design that set no bands (type 0), are measured
        // with a null bands pointer.
        const bool designed = m_current.GoesWithRequest() && m_current.designBands.type != 0;
        return AnalyseResponse(spec, coefs, n, fmt, designed ? &m_current.designBands : nullptr);
    };
    m_clock = [] { return std::time(nullptr); };
    m_writeBytes = [](int fd, const char* data, std::size_t size) {
        // The count write returns, or -1 on failure, as a long.
        return static_cast<long>(::write(fd, data, size));
    };
}

FilterWorkspace::~FilterWorkspace() = default;

std::vector<ShownMessage> FilterWorkspace::ShownSince(std::size_t mark) const {
    // The mark is clamped to the log's size: with five entries logged, a mark of 3 gives the last
    // two and a mark of 9 gives none.
    return {m_shown.begin() + static_cast<std::ptrdiff_t>(std::min(mark, m_shown.size())),
            m_shown.end()};
}

DesignResult FilterWorkspace::DesignWithEngine(const FilterSpec& request) {
    DesignResult design = m_designFilter(request);
    // Kept so RunDesign can hand the status back in its outcome.
    m_engineStatus = design.status;
    return design;
}

void FilterWorkspace::ShowMessage(const std::string& text) {
    // The busy popup is closed first so the message box is not left behind it, and the message is
    // logged even with no dialogs.
    CloseBusyWindow();
    m_shown.push_back({text, kAppTitle, MessageIcon::None});
    if (m_dialogs) m_dialogs->MessageBox(text, kAppTitle, MessageButtons::Ok, MessageIcon::None);
}

void FilterWorkspace::OpenBusyWindow() {
    CloseBusyWindow();
    if (m_dialogs && m_dialogs->OpenBusyPopup()) m_busyWindow = 1;
}

void FilterWorkspace::CloseBusyWindow() {
    if (!m_busyWindow) return;
    if (m_dialogs) m_dialogs->CloseBusyPopup();
    m_busyWindow = 0;
}

int FilterWorkspace::ValidateSpec(FilterSpec& spec) {
    return ValidateSpecImpl(spec, true);
}

int FilterWorkspace::ValidateSpecImpl(FilterSpec& request, bool showEdges) {
    const double entered1 = request.f1;
    const int result = CheckRequest(request);
    // Band edges that were entered the wrong way round are shown swapped in their fields.
    if (result == 1 && request.f1 != entered1 && showEdges && m_mainWindow) {
        m_mainWindow->ShowEdgeFreq1(request.f1);
        m_mainWindow->ShowEdgeFreq2(request.f2);
    }
    return result;
}

CreateOutcome FilterWorkspace::RunDesign() {
    const std::size_t mark = m_shown.size();
    CreateOutcome outcome;
    const auto finish = [&](int result) {
        outcome.result = result;
        outcome.engineStatus = m_engineStatus;
        outcome.messages = ShownSince(mark);
        return outcome;
    };
    // Earlier results are cleared before validation, so a refused request leaves none shown.
    if (m_mainWindow) m_mainWindow->ClearAchieved();
    m_engineStatus.reset();
    m_current.targetsMetIn.reset();

    const int valid = ValidateSpec(m_current.request);
    // Any negative result refuses the design with result -1, before entered is set.
    if (valid < 0) {
        CloseBusyWindow();
        ShowMessage("Erroneous Filter Specifications");
        if (m_mainWindow) m_mainWindow->ClearAchieved();
        return finish(-1);
    }
    outcome.entered = true;
    if (valid == 1 && m_mainWindow) m_mainWindow->RefreshFields();

    // Cleared so that a design which sets no bands is not measured over the previous design's
    // bands.
    m_current.designBands = DesignBands{};
    const DesignResult design = DesignWithEngine(m_current.request);
    m_current.achieved = design.achieved;
    m_current.taps.assign(design.taps.begin(),
                          design.taps.begin() + ClampCount(static_cast<int>(design.taps.size())));
    // An empty response keeps the previous one, and a longer one is cut to the array size.
    if (!design.response.empty()) {
        m_responseCount = std::min(static_cast<int>(design.response.size()), kResponseArraySize);
        std::copy_n(design.response.begin(), m_responseCount, m_response.begin());
    }
    const int status = design.status;

    if (status != 0) {
        CloseBusyWindow();
        // Nothing usable was designed: the message names the reason.
        if (DesignFailed(status)) {
            // The flags are checked in this order, so NOT_POSSIBLE wins over GRID_OVERFLOW, and
            // any other failure reads as erroneous specifications.
            if (status & NOT_POSSIBLE) {
                ShowMessage("SORRY: Creating this filter is not possible!");
            } else if (status & GRID_OVERFLOW) {
                ShowMessage("SORRY: Could not perform alignment");
            } else {
                ShowMessage("Erroneous Filter Specifications");
            }
            m_current.valid = false;
            ZeroTaps();
            if (m_mainWindow) m_mainWindow->ClearAchieved();
            return finish(status);
        }
        // A design that is not fully optimised is kept and measured below; only the warning and
        // the clearing happen here.
        if (NotFullyOptimised(status)) {
            ShowMessage("WARNING: Not fully optimized. Try modifying the specifications");
            if (m_mainWindow) m_mainWindow->ClearAchieved();
        }
    }

    // A design always goes with the entries it was made from, so it is judged against them.
    m_current.origin = FilterOrigin::Designed;
    if (m_meetInFormat) {
        MeetTargetsInFormat();
        m_current.targetsMetIn = TargetsMetIn{m_current.format, m_meetWord};
    }
    // The reference is the design's taps as made, before they are measured in the current format.
    m_current.referenceTaps = m_current.taps;
    AnalyseCoefs(m_current.achieved, TapsCovering(m_current.achieved.numCoefs),
                 m_current.achieved.numCoefs, m_current.format);
    if (m_mainWindow) m_mainWindow->ShowAchieved();
    return finish(0);
}

CreateOutcome FilterWorkspace::CreateFromSpec() {
    const std::size_t mark = m_shown.size();
    ZeroTaps();
    m_current.achieved = FilterSpec{};
    // Only -1 refuses here, and other negative results reach RunDesign, which refuses them itself.
    if (ValidateSpec(m_current.request) == -1) {
        ShowInvalidSpec();
        CreateOutcome refused;
        refused.messages = ShownSince(mark);
        return refused;
    }
    EnterSpec();
    CreateOutcome outcome = DesignEntered();
    outcome.messages = ShownSince(mark);
    return outcome;
}

void FilterWorkspace::ShowInvalidSpec() {
    CloseBusyWindow();
    m_shown.push_back({"SORRY: Invalid Specifications", "Error", MessageIcon::Information});
    if (m_dialogs) {
        m_dialogs->MessageBox("SORRY: Invalid Specifications", "Error", MessageButtons::Ok,
                              MessageIcon::Information);
    }
}

void FilterWorkspace::EnterSpec() {
    // The request is saved to the preferences before the design, whether or not the design
    // succeeds.
    if (m_prefs) m_prefs->SaveSpec(m_current.request);
    m_view.SetRate(m_current.request.fs);
    m_view.cursorHz = 0.0;
}

CreateOutcome FilterWorkspace::DesignEntered() {
    const std::size_t mark = m_shown.size();
    CloseBusyWindow();
    // Requests of more than 1000 coefficients get the busy popup while they are designed.
    if (m_current.request.maxCoefs > 1000) OpenBusyWindow();
    if (m_mainWindow) m_mainWindow->ClearAchieved();
    CreateOutcome outcome = RunDesign();
    if (outcome.result == 0) {
        PlaceSpecCursor();
        m_current.valid = true;
        m_view.keepLimits = 1;
        m_current.origin = FilterOrigin::Designed;
    }
    CloseBusyWindow();
    if (m_editor && m_editor->IsEditorOpen()) ShowInEditor();
    outcome.messages = ShownSince(mark);
    return outcome;
}

double FilterWorkspace::SpecCursorFreq() const {
    return ViewState::CursorForFilter(m_current.request);
}

void FilterWorkspace::PlaceSpecCursor() {
    const double cursor = SpecCursorFreq();
    // A cursor frequency that is not positive is kept as 0 in the view, but the window receives it
    // as computed.
    m_view.cursorHz = cursor > 0.0 ? cursor : 0.0;
    if (m_mainWindow) m_mainWindow->SetCursorFreq(cursor);
}

bool FilterWorkspace::MeasureCoefs(FilterSpec& spec, const double* coefs, int n, int fmt) {
    // True when the analysis reports no stop band, and the count is clamped as the taps are.
    return m_analyseResponse(spec, coefs, ClampCount(n), fmt) == kAnalysisNoStopBand;
}

int FilterWorkspace::AnalyseCoefs(FilterSpec& spec, const double* coefs, int n, int fmt) {
    CloseBusyWindow();
    const bool noStopBand = MeasureCoefs(spec, coefs, n, fmt);
    // Only taps going with the request are judged against its targets, and a half band's ripple is
    // not judged.
    if (m_current.GoesWithRequest()) {
        const bool missed =
            noStopBand || AttenuationMissed(m_current.request.attenuation, spec.attenuation) ||
            (spec.type != HalfBand && RippleMissed(m_current.request.ripple, spec.ripple));
        if (missed && !m_missReported) ShowMessage("Warning: Original specifications not met");
    }
    // A set m_missReported silences only this call's warning, since it is cleared after every
    // call.
    m_missReported = false;
    return 0;
}

FormatOutcome FilterWorkspace::SetFormat(CoefFormat format) {
    const std::size_t mark = MessageMark();
    FormatOutcome outcome;
    m_current.format = format;
    if (m_prefs && m_prefs->IsOpen())
        m_prefs->SetUnsigned(setting::kCoefFormat, static_cast<uint32_t>(format));

    if (!m_current.valid || m_current.MeasuredCount() == 0) return outcome;
    FilterSpec s = m_current.achieved;
    // The measured count is used, else the maximum; 0 means no count is known and nothing is
    // measured.
    const int n = s.numCoefs != 0 ? s.numCoefs : s.maxCoefs;
    if (n == 0) {
        ShowMessage("Number of Coefs not set!");
        outcome.messages = ShownSince(mark);
        return outcome;
    }
    // Measured in a copy, which then replaces the achieved values.
    AnalyseCoefs(s, TapsCovering(n), n, m_current.format);
    m_current.achieved = s;
    if (m_mainWindow) {
        m_mainWindow->ShowAchieved();
        m_mainWindow->Repaint();
    }
    outcome.remeasured = true;
    outcome.messages = ShownSince(mark);
    return outcome;
}

}  // namespace ondela
