/*
 * Runs the session's Create path and the measurements behind it: CreateFromSpec validates the
 * request and hands it to DesignRequest, which stores it and resets the display limits when
 * needed; DesignEntered then runs RunDesign, which designs through the engine and measures the
 * taps with AnalyseCoefs. Engine, analysis, clock and file writes go through std::function members
 * that the constructor points at the engine and the system, so tests can replace them. Every
 * command takes a mark of m_shown and of m_displayCount when it starts. Its outcome lists the
 * messages shown since that mark and the parts of the display whose counters moved.
 */
#include "workspace/design_session.h"

#include <unistd.h>

#include <algorithm>

#include "engine/design_engine.h"
#include "engine/filter_limits.h"
#include "engine/response_analysis.h"
#include "engine/targets.h"
#include "settings/preferences.h"
#include "settings/setting_keys.h"
#include "workspace/editor_port.h"
#include "workspace/missing_entries.h"
#include "workspace/request_check.h"
#include "workspace/user_dialogs.h"

namespace ondela {

namespace {

// Holds a count within 0..kCoefArraySize, so a negative count such as -5 becomes 0 and no count
// reaches past the engine's arrays.
int ClampCount(int n) {
    return std::clamp(n, 0, kCoefArraySize);
}

}  // namespace

// Only ever grows the taps, padding them with zeros, and never shrinks them. A resize can
// reallocate the vector, so a pointer from an earlier call must not be used after a later call
// that grows it.
double* DesignSession::TapsCovering(int n) {
    const std::size_t count = static_cast<std::size_t>(ClampCount(n));
    if (m_current.taps.size() < count) m_current.taps.resize(count, 0.0);
    return m_current.taps.data();
}

// The count of taps held stays the same, so a later TapsCovering(n) still covers as many taps as
// before, now all zero.
void DesignSession::ZeroTaps() {
    std::fill(m_current.taps.begin(), m_current.taps.end(), 0.0);
}

// The lambdas capture this, which is why copying is deleted. m_text starts as kTextCapacity zero
// bytes, so the readers always find a terminator.
DesignSession::DesignSession() : m_text(kTextCapacity, '\0') {
    m_designFilter = [this](const FilterSpec& request) {
        if (!m_engine) {
            DesignResult none;  // NOT_POSSIBLE, the request as it came
            none.achieved = request;
            return none;
        }
        // The outcome's bands are kept in the current filter so that m_analyseResponse can measure
        // this design over them.
        DesignResult outcome = m_engine->DesignFilter(request, m_halfBandCorrection);
        m_current.designBands = outcome.bands;
        return outcome;
    };
    m_designAtLength = [this](int n) {
        // Without an engine the bands are left as they were; RunDesign has already cleared them
        // before designing.
        if (!m_engine) return DesignResult{};  // NOT_POSSIBLE
        DesignResult outcome = m_engine->DesignAtLength(n);
        m_current.designBands = outcome.bands;
        return outcome;
    };
    // Coefficients that go with the design just made are measured over its bands.
    m_analyseResponse = [this](FilterSpec& spec, const double* coefs, int n, int fmt) {
        // Bands are passed only when the taps go with the request and a design set a band type;
        // otherwise the analysis gets no bands.
        const bool designed = m_current.GoesWithRequest() && m_current.designBands.type != 0;
        return AnalyseResponse(spec, coefs, n, fmt, designed ? &m_current.designBands : nullptr);
    };
    m_clock = [] { return std::time(nullptr); };
    // The ssize_t of POSIX write is widened to long; -1 signals an error, with errno set.
    m_writeBytes = [](int fd, const char* data, std::size_t size) {
        return static_cast<long>(::write(fd, data, size));
    };
}

DesignSession::~DesignSession() = default;

// The mark is clamped to the current count, so a mark beyond it gives an empty list instead of an
// iterator past the end: mark 5 with 3 shown gives nothing.
std::vector<ShownMessage> DesignSession::ShownSince(std::size_t mark) const {
    return {m_shown.begin() + static_cast<std::ptrdiff_t>(std::min(mark, m_shown.size())),
            m_shown.end()};
}

// The status is recorded so that the design command's outcome can report it later, even after
// other steps have run.
DesignResult DesignSession::DesignWithEngine(const FilterSpec& request) {
    DesignResult design = m_designFilter(request);
    m_engineStatus = design.status;
    return design;
}

// The message is recorded even without dialogs, so the command's outcome still lists it.
void DesignSession::ShowMessage(const std::string& text) {
    CloseBusyWindow();
    m_shown.push_back({text, kAppTitle, MessageIcon::None});
    if (m_dialogs) m_dialogs->MessageBox(text, kAppTitle, MessageButtons::Ok, MessageIcon::None);
}

// Closing first keeps at most one pop-up open. m_busyWindow is set only when the dialogs report
// that the pop-up actually opened.
void DesignSession::OpenBusyWindow() {
    CloseBusyWindow();
    if (m_dialogs && m_dialogs->OpenBusyPopup()) m_busyWindow = true;
}

void DesignSession::CloseBusyWindow() {
    if (!m_busyWindow) return;
    if (m_dialogs) m_dialogs->CloseBusyPopup();
    m_busyWindow = false;
}

int DesignSession::ValidateSpec(FilterSpec& request) {
    return CheckRequest(request);
}

// Each flag compares one counter with the mark. The achieved read-outs are reported only if their
// counter moved, with their last state: filled and then emptied within one command reports false.
DisplayChanges DesignSession::DisplaySince(const DisplayMark& mark) const {
    DisplayChanges changes;
    changes.fields = m_displayCount.fields != mark.fields;
    if (m_displayCount.achieved != mark.achieved) changes.achieved = m_achievedShown;
    changes.limitsReset = m_displayCount.limits != mark.limits;
    changes.cursorPlaced = m_displayCount.cursor != mark.cursor;
    changes.description = m_displayCount.description != mark.description;
    return changes;
}

void DesignSession::StoreFormat() {
    if (m_prefs && m_prefs->IsOpen())
        m_prefs->SetUnsigned(setting::kCoefFormat, static_cast<uint32_t>(m_current.format));
}

// Only an emptying falls back to FLT64 for a format outside FLT64..INT16. The counter moves on
// every call, even when the state does not change.
void DesignSession::NoteAchieved(bool shown) {
    if (!shown && (m_current.format < FLT64 || m_current.format > INT16)) m_current.format = FLT64;
    StoreFormat();
    m_achievedShown = shown;
    ++m_displayCount.achieved;
}

void DesignSession::SelectFormat(CoefFormat format) {
    m_current.format = format;
    StoreFormat();
}

void DesignSession::ClearFilter() {
    ZeroTaps();
    m_current.achieved = FilterSpec{};
}

void DesignSession::Reset() {
    m_response.fill(ResponsePoint{});
    m_current.request = FilterSpec{};
    ZeroTaps();
    if (m_prefs) m_prefs->LoadSpec(m_current.request);
}

// The request is completed before the rate is set, and the rate is set before the levels and edges
// are limited, so both limits use the completed rate.
void DesignSession::FitRequestToFields() {
    FilterSpec& s = m_current.request;
    // What the fields show completes what the request lacks, read as its Create reads them.
    CompleteSpec(s, ShownFieldReaders(m_fields, s), m_prefs);
    m_view.SetRate(s.fs);
    LimitShownLevels(s);
    LimitShownEdges(s);
    m_fields = ShownEntries(s, FieldShows);

    // Written with negations so that a NaN limit also resets the range.
    if (!(m_view.linFMax > 0.0) || !(m_view.logFMax > 0.0)) m_view.ResetRange();
    m_view.RoundRange();
    StoreFormat();
    m_view.cursorHz = m_view.CursorWithinRange(SpecCursorFreq());
    ++m_displayCount.fields;
}

// The read-outs are emptied and the status and met-in targets cleared first. An invalid request
// therefore reports no engine status and no stale achievement.
CreateOutcome DesignSession::RunDesign() {
    const std::size_t mark = m_shown.size();
    const DisplayMark displayMark = m_displayCount;
    CreateOutcome outcome;
    const auto finish = [&](int result) {
        outcome.result = result;
        outcome.engineStatus = m_engineStatus;
        outcome.messages = ShownSince(mark);
        outcome.display = DisplaySince(displayMark);
        return outcome;
    };
    NoteAchieved(false);
    m_engineStatus.reset();
    m_current.targetsMetIn.reset();

    const int valid = ValidateSpec(m_current.request);
    if (valid < 0) {
        CloseBusyWindow();
        ShowMessage("Erroneous Filter Specifications");
        NoteAchieved(false);
        return finish(-1);
    }
    outcome.entered = true;
    // A request that validation corrected is re-shown, so the fields match what gets designed.
    if (valid == 1) FitRequestToFields();

    // Cleared so that a design bringing no bands, such as one without an engine, cannot leave an
    // earlier design's bands behind.
    m_current.designBands = DesignBands{};
    const DesignResult design = DesignWithEngine(m_current.request);
    m_current.achieved = design.achieved;
    m_current.taps.assign(design.taps.begin(),
                          design.taps.begin() + ClampCount(static_cast<int>(design.taps.size())));
    // A design without a response leaves the previous response points as they were. The count kept
    // is limited to kResponseArraySize.
    if (!design.response.empty()) {
        m_responseCount = std::min(static_cast<int>(design.response.size()), kResponseArraySize);
        std::copy_n(design.response.begin(), m_responseCount, m_response.begin());
    }
    const int status = design.status;

    if (status != 0) {
        CloseBusyWindow();
        // Nothing usable was designed: the message names the reason.
        if (DesignFailed(status)) {
            // NOT_POSSIBLE is tested before GRID_OVERFLOW, so a status with both bits set shows
            // the first message.
            if (status & NOT_POSSIBLE) {
                ShowMessage("SORRY: Creating this filter is not possible!");
            } else if (status & GRID_OVERFLOW) {
                ShowMessage("SORRY: Could not perform alignment");
            } else {
                ShowMessage("Erroneous Filter Specifications");
            }
            m_current.valid = false;
            ZeroTaps();
            NoteAchieved(false);
            return finish(status);
        }
        // A warning only: the taps are kept and measured below, and the outcome's result is 0.
        if (NotFullyOptimised(status)) {
            ShowMessage("WARNING: Not fully optimized. Try modifying the specifications");
            NoteAchieved(false);
        }
    }

    // A design always goes with the entries it was made from, so it is judged against them.
    m_current.origin = FilterOrigin::Designed;
    if (m_meetInFormat) {
        MeetTargetsInFormat();
        m_current.targetsMetIn = TargetsMetIn{m_current.format, m_meetWord};
    }
    // Copied after the meet-in-format search, so the reference taps are those of the design
    // finally kept.
    m_current.referenceTaps = m_current.taps;
    AnalyseCoefs(m_current.achieved, TapsCovering(m_current.achieved.numCoefs),
                 m_current.achieved.numCoefs, m_current.format);
    NoteAchieved(true);
    return finish(0);
}

CreateOutcome DesignSession::CreateFromSpec() {
    const std::size_t mark = m_shown.size();
    const DisplayMark displayMark = m_displayCount;
    ClearFilter();
    // The rate is read before validation, so a validation that corrects the rate makes
    // DesignRequest reset the display limits.
    const double fs = m_current.request.fs;
    if (ValidateSpec(m_current.request) == -1) {
        ShowInvalidSpec();
        // The default outcome stands: not entered, result -1, no engine status.
        CreateOutcome refused;
        refused.messages = ShownSince(mark);
        refused.display = DisplaySince(displayMark);
        return refused;
    }
    // The nested commands collect their own messages. The outer mark replaces them here, so the
    // outcome lists everything since CreateFromSpec began, each message once.
    CreateOutcome outcome = DesignRequest(m_current.request.fs != fs);
    outcome.messages = ShownSince(mark);
    outcome.display = DisplaySince(displayMark);
    return outcome;
}

CreateOutcome DesignSession::DesignRequest(bool rateChanged) {
    const std::size_t mark = m_shown.size();
    const DisplayMark displayMark = m_displayCount;
    EnterSpec();
    if (!m_view.KeepsRange(rateChanged)) {
        m_view.ResetRange();
        ++m_displayCount.limits;
    }
    if (m_dialogs) m_dialogs->SetWaitPointer(true);
    CreateOutcome outcome = DesignEntered();
    if (m_dialogs) m_dialogs->SetWaitPointer(false);
    outcome.messages = ShownSince(mark);
    outcome.display = DisplaySince(displayMark);
    return outcome;
}

void DesignSession::ShowInvalidSpec() {
    CloseBusyWindow();
    m_shown.push_back({"SORRY: Invalid Specifications", "Error", MessageIcon::Information});
    if (m_dialogs) {
        m_dialogs->MessageBox("SORRY: Invalid Specifications", "Error", MessageButtons::Ok,
                              MessageIcon::Information);
    }
}

void DesignSession::EnterSpec() {
    if (m_prefs) m_prefs->SaveSpec(m_current.request);
    m_view.SetRate(m_current.request.fs);
    m_view.cursorHz = 0.0;
}

CreateOutcome DesignSession::DesignEntered() {
    const std::size_t mark = m_shown.size();
    const DisplayMark displayMark = m_displayCount;
    CloseBusyWindow();
    // The busy pop-up opens only for designs allowing more than 1000 coefficients.
    if (m_current.request.maxCoefs > 1000) OpenBusyWindow();
    NoteAchieved(false);
    CreateOutcome outcome = RunDesign();
    if (outcome.result == 0) {
        PlaceSpecCursor();
        m_current.valid = true;
        m_view.keepLimits = true;
        m_current.origin = FilterOrigin::Designed;
    }
    CloseBusyWindow();
    // Counted even when the design failed, so an open editor gets the description in either case.
    ++m_displayCount.description;
    outcome.messages = ShownSince(mark);
    outcome.display = DisplaySince(displayMark);
    return outcome;
}

double DesignSession::SpecCursorFreq() const {
    return ViewState::CursorForFilter(m_current.request);
}

void DesignSession::PlaceSpecCursor() {
    // As the cursor field takes a frequency: never below 0 nor below the displayed lower limit.
    m_view.cursorHz = m_view.CursorWithinRange(SpecCursorFreq());
    ++m_displayCount.cursor;
}

bool DesignSession::MeasureCoefs(FilterSpec& spec, const double* coefs, int n, int fmt) {
    // The count is clamped before the analysis reads the taps. The result is true only when the
    // analysis answers kAnalysisNoStopBand.
    return m_analyseResponse(spec, coefs, ClampCount(n), fmt) == kAnalysisNoStopBand;
}

int DesignSession::AnalyseCoefs(FilterSpec& spec, const double* coefs, int n, int fmt) {
    CloseBusyWindow();
    const bool noStopBand = MeasureCoefs(spec, coefs, n, fmt);
    if (m_current.GoesWithRequest()) {
        // The targets are checked only for taps that go with the request; loaded or edited
        // coefficients are never judged against them.
        const bool missed = noStopBand || CompareWithTargets(m_current.request, spec).Any();
        if (missed && !m_missReported) ShowMessage("Warning: Original specifications not met");
    }
    // Cleared after every measurement, so a report from MeetTargetsInFormat silences the warning
    // of just one measurement.
    m_missReported = false;
    return 0;
}

FormatOutcome DesignSession::SetFormat(CoefFormat format) {
    const std::size_t mark = MessageMark();
    const DisplayMark displayMark = m_displayCount;
    FormatOutcome outcome;
    SelectFormat(format);

    // The format is stored even when nothing is measured again; such an early return carries no
    // messages and no display changes.
    if (!m_current.valid || m_current.MeasuredCount() == 0) return outcome;
    FilterSpec s = m_current.achieved;
    // Falls back to maxCoefs when no count was achieved: numCoefs 0 and maxCoefs 31 measure 31
    // taps.
    const int n = s.numCoefs != 0 ? s.numCoefs : s.maxCoefs;
    if (n == 0) {
        ShowMessage("Number of Coefs not set!");
        outcome.messages = ShownSince(mark);
        return outcome;
    }
    AnalyseCoefs(s, TapsCovering(n), n, m_current.format);
    m_current.achieved = s;
    NoteAchieved(true);
    outcome.remeasured = true;
    outcome.messages = ShownSince(mark);
    outcome.display = DisplaySince(displayMark);
    return outcome;
}

}  // namespace ondela
