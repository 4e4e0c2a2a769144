// The two plots of the main window: the frequency response of the current filter in dB over a
// linear or a logarithmic frequency axis, with its cursor and level readout, and the impulse
// response (the coefficients). Every paint redraws both completely from the view (ViewState) and
// the current filter into two off-screen images, which the window then copies onto its plot
// areas; the command line writes the same images to a picture file.
//
// A paint has two steps. PrepareView brings the view up to what this paint shows and answers
// what it changed there (PlotChanges), which the caller shows in its fields; DrawPlots then draws
// from the view and the filter, reading them only, so drawing again gives the same images. The
// plot never calls the window.
//
// The response curve is evaluated at every paint, one magnitude per pixel column, from the
// coefficients quantised to the current coefficient format, so it always shows the filter as it
// will be written. The cursor frequency is the view's; the plot keeps only where it stands: the
// cursor's pixel column (found by the preparation of a paint that draws it, by a pointer drag,
// DragCursorTo, or for a cursor placed by frequency, PlaceCursorColumn), its height and level.
//
// A QGuiApplication must exist while a ResponsePlot does (for its label font).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace ondela {

class PlotCanvas;
struct CurrentFilter;
struct LevelScale;
struct ViewState;

// The window's plot areas in pixels: both 1060 wide; the response area 333 and the coefficient
// area 169 high (205 and 104 dialog units of the window layout at 13/8 pixels per unit).
constexpr int kPlotWidth = 1060;
constexpr int kResponsePlotHeight = 333;
constexpr int kCoefPlotHeight = 169;

// What the preparation of a paint changed in the view besides the curves. The caller shows the
// limits in its fields; after an upper limit pulled back it paints once more, since this paint's
// frame still shows the range it started with.
struct PlotChanges {
    // The upper limit of the scale shown was pulled back to the rate (ViewState::FitRangeToRate),
    // the cursor placed again within the new range.
    bool upperLimit = false;
    // The logarithmic lower limit was set from the upper limit.
    bool lowerLimit = false;
    // The cursor was raised to the lower limit of the range (the cursor field keeps what it
    // shows).
    bool cursorMoved = false;

    bool operator==(const PlotChanges&) const = default;
};

// A pointer drag of the cursor to a column.
struct CursorDrag {
    // The frequency at the column lies within the displayed range (else the cursor was pinned to
    // the lower limit, or the column refused).
    bool withinRange = false;
    // The view's cursor took a new frequency: the caller shows it and repaints.
    bool moved = false;

    bool operator==(const CursorDrag&) const = default;
};

class ResponsePlot {
  public:
    ResponsePlot();
    virtual ~ResponsePlot();
    ResponsePlot(const ResponsePlot&) = delete;
    ResponsePlot& operator=(const ResponsePlot&) = delete;

    // The sizes of the two plot areas, read at every paint; an empty size stands for an area
    // that is not there, whose plot the paint skips. Both are the window's sizes at first.
    void SetPlotAreas(QSize response, QSize coefs);

    // Redraws both plots of the filter over the view: the frames always, the curves only when
    // curvesShown (a Create, Load or Analysis has run). PrepareView, then DrawPlots; what the
    // preparation changed in the view.
    PlotChanges PaintPlots(ViewState& view, const CurrentFilter& filter, bool curvesShown);
    // The view changes the next drawing depends on: the logarithmic limits fitted to the rate
    // and set from the upper one, the Nyquist frequency of the filter, the cursor raised to the
    // logarithmic lower limit; and where the cursor is drawn.
    PlotChanges PrepareView(ViewState& view, const CurrentFilter& filter, bool curvesShown);
    // Draws both plots as the last PrepareView planned them, over the same view and filter,
    // which it only reads.
    void DrawPlots(const ViewState& view, const CurrentFilter& filter);
    const QImage& ResponseImage() const { return m_respImage; }
    const QImage& CoefImage() const { return m_coefImage; }

    // Moves the view's cursor to the response plot's pixel column c (counted from 0 Hz in the
    // linear scale, as the pointer counts them), pinned to the lower limit left of it; the 18
    // leftmost and the 4 rightmost columns are refused. Columns of the last paint.
    CursorDrag DragCursorTo(ViewState& view, int c);
    // The column of the view's cursor after it was placed by frequency (ViewState::PlaceCursor),
    // counted as the pointer counts columns; a paint that draws the cursor finds its column
    // again.
    void PlaceCursorColumn(const ViewState& view);

    // ---- geometry of the last paint (meaningful after a first paint) ----
    int32_t m_respWidth = 0;
    int32_t m_respHeight = 0;
    int32_t m_coefWidth = 0;
    int32_t m_coefHeight = 0;
    int32_t m_stepX = 0;           // horizontal grid step, set by the response frames
    int32_t m_gridWidth = 0;       // set by every frame
    int32_t m_gridHeight = 0;      // set by every frame
    int32_t m_coefStepY = 0;       // vertical grid step of the coefficient plot
    int32_t m_majorXCount = 0;     // major vertical lines right of the left axis (linear frame)
    int32_t m_majorYCount = 0;     // major horizontal lines of the last frame
    int32_t m_coefZeroOffset = 0;  // bottom axis to the second major row, coefficient plot
    // ---- the response curve's scales and the cursor, found by the last PrepareView ----
    int32_t m_cursorX = -1;     // pixel column of the cursor (also set by the cursor moves)
    int32_t m_cursorY = -1;     // height of the cursor point above the bottom edge
    double m_hzPerPixel = 0.0;  // of the last linear curve
    double m_pixelsPerDb = 0.0;
    double m_cursorDb = 0.0;  // level at the cursor

    // ---- drawing tools ----
    static constexpr QColor kOutlinePen{128, 128, 128};
    static constexpr QColor kBackground{255, 245, 220};
    static constexpr QColor kMajorGridPen{235, 215, 190};
    static constexpr QColor kMinorGridPen{255, 255, 255};
    static constexpr QColor kAxisPen{0, 0, 0};
    static constexpr QColor kCursorPen{0, 192, 255};
    static constexpr QColor kCurvePen{255, 0, 0};
    static constexpr QColor kReadoutText{0, 0, 240};
    static constexpr QColor kLabelText{0, 0, 0};
    // "Courier New", 14 pixels high and 6 wide, fixed pitch; the platform's substitute where
    // the face itself is missing, narrowed to 6 pixels per character.
    const QFont& LabelFont() const { return m_labelFont; }

  private:
    bool PrepareSurface(QSize area, QImage& image);
    void DrawOutline(int width, int height);
    void DrawBottomAxis(int width, int height);
    void DrawLeftAxis(int height);
    void DrawRowTicks(int height);
    void DrawMinorRows(int width, int height);
    void DrawMajorRows(int width, int height, bool withBottomRow);

    void DrawLinearFrame(const ViewState& view);
    void DrawLogFrame(const ViewState& view);
    void DrawCoefFrame();
    void LabelLinearAxis(const ViewState& view);
    void LabelLevelAxis(double bottom, double top);

    // What PrepareView found for the drawing.
    struct PaintPlan {
        bool response = false;       // the response image is there to draw into
        bool responseCurve = false;  // the response curve is drawn
        bool coefs = false;          // the coefficient image is there to draw into
        bool coefCurve = false;      // the coefficient curve is drawn
        bool cursor = false;         // the response cursor is drawn
        double frameLogFMax = 0.0;   // upper limit of the logarithmic frame
        double curveLogFMin = 0.0;   // lower limit of the logarithmic curve
        int n = 0;                   // coefficients of the response curve
        double half = 0.0;           // its Nyquist frequency
    };

    // PrepareView for either scale of the response plot.
    void PrepareLogView(ViewState& view, const CurrentFilter& filter, bool curvesShown,
                        int gridWidth, const LevelScale& level, PlotChanges& changes);
    void PrepareLinearView(ViewState& view, const CurrentFilter& filter, bool curvesShown,
                           int gridWidth, const LevelScale& level);
    // The coefficient count and half the sampling frequency of the response curves; false when
    // there is nothing to draw. Stores the Nyquist frequency in the view.
    bool ResponsePreamble(ViewState& view, const CurrentFilter& filter, int& n, double& half);
    // The cursor at frequency hz and column kAxisX + round(offset) of a grid gridWidth wide, its
    // level from the planned curve: drawn unless its level lies at or below the bottom axis.
    void PlanCursor(double hz, double offset, int gridWidth, const LevelScale& level);
    void DrawCursor(const LevelScale& level);
    void DrawReadout(double hz);
    double LevelAt(int n, double r) const;
    void DrawCurve(int n, const LevelScale& level);
    void DrawLinearResponse(const ViewState& view);
    void DrawLogResponse(const ViewState& view);
    void DrawCoefCurve(const CurrentFilter& filter);

    PaintPlan m_plan;
    QFont m_labelFont;
    QSize m_respArea{kPlotWidth, kResponsePlotHeight};
    QSize m_coefArea{kPlotWidth, kCoefPlotHeight};
    QImage m_respImage;
    QImage m_coefImage;
    PlotCanvas* m_canvas = nullptr;  // the surface being painted
    // The coefficients of the response being drawn, in the value each has in the current
    // format, and the format to evaluate them in (FLT64, or an unknown one as it was).
    std::vector<double> m_evaluated;
    int m_evaluatedFormat = 0;
    // The curve's columns while it is drawn: their frequencies as fractions of the Nyquist
    // frequency and their magnitudes (kept to spare an allocation per paint).
    std::vector<double> m_curveX;
    std::vector<double> m_curveMagnitude;
};

}  // namespace ondela
