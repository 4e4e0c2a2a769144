// The main window's logic: its start-up, the commands of its buttons and radios, the
// specification fields with their corrections, the display limits and spin controls, the
// achieved-values read-outs and the pointer over the response plot. It holds no filter data:
// every command hands what the fields read to the filter workspace, runs a workspace command and
// shows what the command's outcome says it changed (Render). The widgets are reached through
// DialogControls only, so the whole window can be driven without a screen.
#pragma once

#include <string>

#include "ui/main_window/dialog_controls.h"
#include "workspace/command_outcome.h"
#include "workspace/field_entries.h"

namespace ondela {

class ResponsePlot;
class Preferences;
class DesignSession;
class ShellServices;

// A pixel rectangle in the window's client coordinates; right and bottom are outside it.
struct ClientRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class MainWindowPresenter {
  public:
    // services may be null (no printing, help or About box).
    MainWindowPresenter(DesignSession& ws, ResponsePlot& graph, DialogControls& controls,
                        ShellServices* services);
    ~MainWindowPresenter();
    MainWindowPresenter(const MainWindowPresenter&) = delete;
    MainWindowPresenter& operator=(const MainWindowPresenter&) = delete;

    // ---- start-up and commands (main_window_presenter.cpp) ----
    // Runs once the widgets exist and the plots have their final size; respRect is the response
    // plot's area in client coordinates. Loads the stored specification, scale and format and
    // shows them.
    void Start(const ClientRect& respRect);
    // A button, radio or window-menu command by control identifier.
    void OnCommand(int id);
    // Enter pressed while the cursor field has the focus: true when it moved the cursor (the key
    // is used up), false when the value was unchanged (Enter then presses Create).
    bool OnEnterInCursorField();
    // An up (true) or down press of the spin control id.
    void OnSpin(int id, bool up);

    // The Create command: reads the fields, designs, shows the result. 0 when the fields held an
    // invalid specification, 1 otherwise.
    int CreateFilter();
    // Reads, stores and designs the specification in the fields: -1 when it is invalid,
    // otherwise 0.
    int DesignFromFields();
    // Designs the specification read (mask: what ReadSpecFields says changed; bit 0 the rate),
    // with the display limits reset unless they are kept: the design's outcome.
    CreateOutcome DesignSpec(int mask);
    // Loads the description file at path (dropped on the editor) as Load does once a file is
    // chosen, and shows the outcome.
    void LoadFile(const std::string& path);
    // Shows what a command changed of the current filter's display.
    void Render(const DisplayChanges& changes);
    void ShowAchieved();
    void ClearAchieved();
    void Repaint();

    // ---- fields, display limits, spins (dialog_fields.cpp) ----
    // The workspace's request shown in the fields: completed from what they show first.
    void RefreshFields();
    // The fields, limits, format and cursor show the workspace's request and view as they stand.
    void ShowRequest();
    // What the specification fields hold, each value as typed (no correction shown).
    SpecEntries FieldsNow() const;
    int ReadSpecFields();
    void SelectFilterType(int type);
    // The type of the first checked type radio; 0 when none is checked.
    int CheckedType() const;
    // The checked type, with the fields set up for it (SelectFilterType).
    int ReadFilterType();
    void ShowSamplingFreq(double hz);
    void ShowEdgeFreq1(double hz);
    void ShowEdgeFreq2(double hz);
    void ShowAttenuation(double db);
    void ShowRipple(double db);
    double ReadEdgeFreq1();
    double ReadEdgeFreq2();
    double ReadAttenuation();
    double ReadRipple();
    int ReadMaxCoefs();
    void ShowFreqMin(double hz);
    void ShowFreqMax(double hz);
    double ReadFreqMin();
    double ReadFreqMax();
    void CapDisplayMaxima();
    void SwitchFreqScale(bool toLog);
    // The workspace placed the view's cursor at hz (a design, a Load, an Analysis): shown in the
    // cursor field (ShowCursorFreq) and placed on the plot (PlaceCursorAt).
    void SetCursorFreq(double hz);
    // The cursor at hz held within the displayed range (ViewState::CursorWithinRange), shown in
    // the cursor field, and the plots repainted.
    void ShowCursorFreq(double hz);
    double ReadCursorField();
    // Makes format the workspace's (stored) format and checks its radio.
    void SelectCoefFormat(int format);
    // Checks exactly the radio of the workspace's format (none for an unknown one).
    void ShowFormat();

    // ---- the plots, their cursor and the pointer (dialog_pointer.cpp) ----
    // Paints both plots over the view and shows what the paint changed there: the display
    // limits in their fields, and a paint once more after an upper limit was pulled back.
    void PaintPlots();
    // Places the view's cursor at hz raised to the displayed lower limit (then 0, else 1), moves
    // the plot's cursor column there, and asks for a repaint. The cursor field is left as it is.
    int PlaceCursorAt(double hz);
    // Left button pressed, pointer moved, left button released; (x, y) in client coordinates.
    void PressAt(int x, int y);
    void MoveTo(int x, int y);
    void Release();
    PointerShape Pointer() const { return m_cursor; }
    bool Dragging() const { return m_dragging; }

    // 1 once a Create, Load or Analysis has run: the plots then draw their curves.
    bool CurvesShown() const { return m_curvesShown; }
    const ClientRect& ResponseRect() const { return m_respRect; }

  private:
    void OnFilterEditor();
    void OnAnalysis();
    void OnLoad();
    // Load's outcome shown: the fields, read-outs and plots of the filter it gave.
    void ShowLoad(const LoadOutcome& load);
    void OnCoefFormat(int format);
    void OnPrint();
    void OnHelp();
    void OnQuit();
    void ShowFreqText(int id, double hz);
    void ShowEdgeText(int id, double hz);
    double ReadField(int id) const;
    // The column within the plot, counted as the cursor columns are, for a pointer at x.
    int PointerColumn(int x) const;
    // The pointer shape while the button is held at column c (moves the cursor there).
    PointerShape HoldAt(int c);
    int StoredType();

    DesignSession& m_ws;
    ResponsePlot& m_graph;
    DialogControls& m_controls;
    ShellServices* m_services;

    double m_lastF2 = 0.0;
    ClientRect m_respRect{};
    bool m_dragging = false;
    bool m_curvesShown = false;
    bool m_helpReady = false;
    PointerShape m_cursor = PointerShape::Arrow;
};

}  // namespace ondela
