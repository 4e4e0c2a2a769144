// Start-up, the command handlers and the achieved-values read-outs of the main window.
#include "ui/main_window/main_window_presenter.h"

#include <cmath>

#include "engine/filter_limits.h"
#include "numbers/frequency_text.h"
#include "numbers/number_text.h"
#include "settings/preferences.h"
#include "settings/setting_keys.h"
#include "ui/main_window/control_ids.h"
#include "ui/main_window/shell_services.h"
#include "ui/plot/response_plot.h"
#include "workspace/design_session.h"
#include "workspace/editor_port.h"
#include "workspace/editor_text.h"
#include "workspace/user_dialogs.h"

namespace ondela {

// Only stores the references and the services pointer; nothing is read or shown until Start runs.
MainWindowPresenter::MainWindowPresenter(DesignSession& ws, ResponsePlot& graph,
                                         DialogControls& controls, ShellServices* services)
    : m_ws(ws), m_graph(graph), m_controls(controls), m_services(services) {}

MainWindowPresenter::~MainWindowPresenter() = default;

// Resets the per-run state, so it can run again. Help is prepared only with a help path and
// services, and m_helpReady then decides whether Quit closes help.
void MainWindowPresenter::Start(const ClientRect& respRect) {
    m_lastF2 = 0.0;
    m_curvesShown = false;
    m_helpReady = false;
    if (!m_ws.m_helpPath.empty() && m_services) m_helpReady = m_services->InitHelp(m_ws.m_helpPath);
    m_respRect = respRect;

    m_ws.Reset();
    Preferences* prefs = m_ws.m_prefs;
    // The stored format is taken before the fields are refreshed, which store the format they
    // show: otherwise the workspace's start-up format would overwrite the user's choice.
    uint32_t fmt =
        prefs ? prefs->GetUnsigned(setting::kCoefFormat, FLT32) : static_cast<uint32_t>(FLT32);
    // A stored value past INT16 is no known format and falls back to FLT32, as does a missing
    // preference store.
    if (fmt > INT16) fmt = FLT32;
    m_ws.SelectFormat(static_cast<CoefFormat>(fmt));

    // Without a preference store the scale is linear and meet-in-format is off. Both scale radios
    // are set from the one flag, so exactly one of them is checked.
    m_ws.m_view.logScale = prefs && prefs->GetUnsigned(setting::kLogFreqScale, 0) != 0;
    m_controls.SetChecked(ctl::kScaleLin, !m_ws.m_view.logScale);
    m_controls.SetChecked(ctl::kScaleLog, m_ws.m_view.logScale);
    m_ws.m_meetInFormat = prefs && prefs->GetUnsigned(setting::kMeetInFormat, 0) != 0;
    m_controls.SetChecked(ctl::kMeetInFormat, m_ws.m_meetInFormat);

    RefreshFields();

    // No filter exists yet, so the read-outs are blanked; ClearAchieved also checks the format
    // radio again.
    ShowFormat();
    ClearAchieved();

    if (m_services) {
        const std::string caption = m_services->ProductCaption();
        // An empty caption from the services leaves the window's own caption.
        if (!caption.empty()) m_controls.SetCaption(caption);
    }
}

// Identifiers not listed are ignored.
void MainWindowPresenter::OnCommand(int id) {
    switch (id) {
        case ctl::kCreate:
            CreateFilter();
            break;
        case ctl::kFilterEditor:
            OnFilterEditor();
            break;
        case ctl::kAnalysis:
            OnAnalysis();
            break;
        case ctl::kLoad:
            OnLoad();
            break;
        case ctl::kSave: {
            // The mark taken before saving makes Render show only what the save itself changed.
            const DesignSession::DisplayMark mark = m_ws.DisplayMarkNow();
            m_ws.SaveFilter();
            Render(m_ws.DisplaySince(mark));
            break;
        }
        case ctl::kPrint:
            OnPrint();
            break;
        case ctl::kExport:
            // The dialog says itself when there is no filter to export.
            if (m_services) m_services->ShowExport();
            break;
        case ctl::kHelp:
            OnHelp();
            break;
        case ctl::kQuit:
            OnQuit();
            break;
        case ctl::kLowPass:
            SelectFilterType(LowPass);
            break;
        case ctl::kHighPass:
            SelectFilterType(HighPass);
            break;
        case ctl::kBandPass:
            SelectFilterType(BandPass);
            break;
        case ctl::kBandStop:
            SelectFilterType(BandStop);
            break;
        case ctl::kHalfBand:
            SelectFilterType(HalfBand);
            break;
        case ctl::kScaleLin:
            SwitchFreqScale(false);
            break;
        case ctl::kScaleLog:
            SwitchFreqScale(true);
            break;
        case ctl::kFloat64:
        case ctl::kFloat32:
        case ctl::kInteger32:
        case ctl::kInteger16:
            // The format is the offset from kFloat64, so the four identifiers must run in
            // CoefFormat order; kInteger32, for example, gives 2.
            OnCoefFormat(id - ctl::kFloat64);
            break;
        case ctl::kMeetInFormat:
            // Taken by the next Create; the current filter stays as it was designed.
            m_ws.m_meetInFormat = m_controls.IsChecked(ctl::kMeetInFormat);
            // The choice is stored only while the preference store is open; otherwise it lasts for
            // this run.
            if (m_ws.m_prefs && m_ws.m_prefs->IsOpen()) {
                m_ws.m_prefs->SetUnsigned(setting::kMeetInFormat,
                                          static_cast<uint32_t>(m_ws.m_meetInFormat));
            }
            break;
        case ctl::kAboutCommand:
            if (m_services) m_services->ShowAbout();
            break;
        default:
            break;
    }
}

int MainWindowPresenter::CreateFilter() {
    // The old filter is dropped before the fields are read, so a refused specification leaves no
    // filter, and no curves, behind.
    m_ws.ClearFilter();
    m_curvesShown = false;
    if (DesignFromFields() == -1) {
        // No filter any more: the plots drop the old curve before the message shows.
        m_controls.RepaintPlots(true);
        m_ws.ShowInvalidSpec();
        return 0;
    }
    return 1;
}

// ReadSpecFields gives -1 for an invalid specification. A non-zero mask means values were
// corrected, so RefreshFields shows the corrections; with 0 the fields are recorded as typed.
int MainWindowPresenter::DesignFromFields() {
    const int mask = ReadSpecFields();
    if (mask == -1) return -1;
    if (mask != 0) {
        RefreshFields();
    } else {
        m_ws.SetFieldsShown(FieldsNow());
    }
    // The outcome is not needed here; Create reports success only through the return value.
    DesignSpec(mask);
    return 0;
}

CreateOutcome MainWindowPresenter::DesignSpec(int mask) {
    // The pointer goes back to m_cursor, the shape the drag handling last chose, not always the
    // arrow.
    m_controls.SetPointer(PointerShape::Wait);
    CreateOutcome outcome = m_ws.DesignRequest((mask & 1) != 0);
    m_controls.SetPointer(m_cursor);
    // Set before Render and Repaint, so the paint they cause draws the new curves.
    m_curvesShown = true;
    Render(outcome.display);
    Repaint();
    return outcome;
}

void MainWindowPresenter::OnLoad() {
    // The fields are recorded first, so the workspace knows what they showed; a cancelled choice
    // (no outcome) changes nothing on screen.
    m_ws.SetFieldsShown(FieldsNow());
    if (const std::optional<LoadOutcome> load = m_ws.LoadFilter()) ShowLoad(*load);
}

void MainWindowPresenter::LoadFile(const std::string& path) {
    m_ws.SetFieldsShown(FieldsNow());
    ShowLoad(m_ws.LoadFilterFile(path));
}

void MainWindowPresenter::ShowLoad(const LoadOutcome& load) {
    // A design of the file's specification shows its curves; a refused one none.
    if (load.design) m_curvesShown = load.design->entered;
    Render(load.display);
    m_controls.SetPointer(m_cursor);
    Repaint();
}

// Each part of changes drives one display. achieved is tri-state: absent leaves the read-outs
// alone, true fills them, false blanks them.
void MainWindowPresenter::Render(const DisplayChanges& changes) {
    const ViewState& view = m_ws.m_view;
    if (changes.fields) ShowRequest();
    if (changes.achieved) {
        if (*changes.achieved) {
            ShowAchieved();
        } else {
            ClearAchieved();
        }
    }
    if (changes.limitsReset) {
        ShowFreqMax(view.UpperLimit());
        ShowFreqMin(view.LowerLimit());
    }
    if (changes.cursorPlaced) SetCursorFreq(view.cursorHz);
    // The editor gets the new description only when it exists and is open; a closed editor is not
    // opened here.
    if (changes.description && m_ws.m_editor && m_ws.m_editor->IsEditorOpen()) m_ws.ShowInEditor();
}

void MainWindowPresenter::OnFilterEditor() {
    // A workspace without an editor is treated as an editor that could not be created.
    const int opened =
        m_ws.m_editor ? m_ws.m_editor->OpenEditor(m_ws.m_prefKeyPath) : kEditorNotCreated;
    if (opened == kEditorNotCreated) {
        m_ws.ShowMessage("Sorry... Could not open the Editor Window");
        return;
    }
    if (opened == kEditorNotInitialised) {
        m_ws.ShowMessage("Sorry... Could not initialize the Editor Window");
        return;
    }
    // A second press with a valid filter asks before its content is replaced. With no dialogs the
    // answer is No, so the content stays; with no valid filter it is refreshed without asking.
    if (opened == kEditorAlreadyOpen && m_ws.Current().valid) {
        const MessageAnswer answer =
            m_ws.m_dialogs ? m_ws.m_dialogs->MessageBox(
                                 "The Filter Editor is already opened, refresh its content ?",
                                 kAppTitle, MessageButtons::YesNo, MessageIcon::None)
                           : MessageAnswer::No;
        if (answer != MessageAnswer::Yes) return;
    }
    m_ws.ShowInEditor();
}

void MainWindowPresenter::OnAnalysis() {
    m_ws.SetFieldsShown(FieldsNow());
    // The editor's text is analysed, and the report's result picks the follow-up below.
    const AnalysisReport report = m_ws.AnalyseText(ReadEditorText(m_ws, m_ws.m_editor));
    Render(report.display);
    const int result = report.result;
    if (result == kAnalysisFailed) {
        ClearAchieved();
    } else if (result == kAnalysisRedesign) {
        // A redesign runs the full Create, reading the fields again.
        CreateFilter();
    } else if (result == kAnalysisCoefsChanged) {
        m_ws.ShowInEditor();
    } else {
        m_curvesShown = true;
        // Any other result shows the curves and repaints at once rather than later.
        m_controls.RepaintPlots(true);
    }
}

void MainWindowPresenter::OnCoefFormat(int format) {
    // Pressing the radio of the current format does nothing.
    if (format == m_ws.Current().format) return;
    // Only a valid filter with measured coefficients takes the format first, and the editor is
    // refreshed only when it holds text; SetFormat runs in every case.
    if (m_ws.Current().valid && m_ws.Current().MeasuredCount() != 0) {
        m_ws.SelectFormat(static_cast<CoefFormat>(format));
        if (m_ws.m_editor && m_ws.m_editor->GetEditorTextLength() > 0) m_ws.ShowInEditor();
    }
    const FormatOutcome outcome = m_ws.SetFormat(static_cast<CoefFormat>(format));
    Render(outcome.display);
    // The plots change only when the coefficients were measured again in the new format.
    if (outcome.remeasured) Repaint();
}

void MainWindowPresenter::OnPrint() {
    std::string title;
    // A failed or empty title falls back to "FIR Filter".
    if (m_ws.FilterTitle(title) == 0 || title.empty()) title = "FIR Filter";
    if (m_services) m_services->PrintWindow(title);
}

void MainWindowPresenter::OnHelp() {
    if (m_ws.m_helpPath.empty() || !m_services) return;
    // Help is closed first, so it opens afresh at its start page.
    m_services->CloseHelp();
    m_services->ShowHelp(m_ws.m_helpPath);
}

void MainWindowPresenter::OnQuit() {
    // Edits in the Filter Editor are saved or dropped as the user says; Cancel keeps running.
    if (m_ws.m_editor != nullptr && !m_ws.m_editor->CloseEditor()) return;
    // The mask is not needed; reading the fields first makes the request saved below match what
    // the fields show.
    ReadSpecFields();
    if (m_ws.m_prefs) {
        FilterSpec entered = m_ws.Current().request;
        m_ws.m_prefs->SaveSpec(entered);
    }
    if (m_helpReady && m_services) m_services->CloseHelp();
    m_helpReady = false;
    // Ends the window's modal run with result 0.
    m_controls.CloseWindow(0);
}

bool MainWindowPresenter::OnEnterInCursorField() {
    // An exact comparison: typing back the same value returns false, so Enter goes on to press
    // Create.
    const double noted = m_ws.m_view.cursorHz;
    const double v = ReadCursorField();
    if (v == noted) return false;
    PlaceCursorAt(v);
    return true;
}

void MainWindowPresenter::Repaint() {
    // false asks for a later repaint; CreateFilter passes true when the plots must change before a
    // message opens.
    m_controls.RepaintPlots(false);
}

void MainWindowPresenter::ShowAchieved() {
    const FilterSpec& w = m_ws.Current().achieved;
    m_controls.SetText(
        ctl::kAchievedAttenuation,
        FormatText("%3.3lf dB", std::fmin(std::fabs(w.attenuation), kMaxAttenuation)));
    m_controls.SetText(ctl::kAchievedRipple, FormatText("%2.3lf dB", w.ripple));
    m_controls.SetText(ctl::kAchievedCoefs, FormatText("%d", w.numCoefs));
    m_controls.SetText(ctl::kAchievedBandwidth,
                       w.bandwidth > 0.0 ? FormatFreqField(w.bandwidth) : std::string());
    ShowEdgeText(ctl::kAchievedEdge1, w.f1);
    ShowEdgeText(ctl::kAchievedEdge2, w.f2);
    ShowFormat();
}

void MainWindowPresenter::ShowEdgeText(int id, double hz) {
    // An edge at or below zero shows blank.
    const bool shown = hz > 0.0 && std::fabs(hz) >= 0.0001;
    m_controls.SetText(id, shown ? FormatFreqField(hz) : std::string());
}

void MainWindowPresenter::ClearAchieved() {
    // All six read-outs are blanked, with the format radio shown again.
    for (int id : {ctl::kAchievedAttenuation, ctl::kAchievedRipple, ctl::kAchievedCoefs,
                   ctl::kAchievedBandwidth, ctl::kAchievedEdge1, ctl::kAchievedEdge2}) {
        m_controls.SetText(id, std::string());
    }
    ShowFormat();
}

}  // namespace ondela
