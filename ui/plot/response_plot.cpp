/*
 * Paints the frequency-response plot and the coefficient plot into two off-screen images, in two
 * phases. PrepareView resets m_plan, updates the view (Nyquist frequency, logarithmic limits,
 * cursor frequency) and plans the cursor. DrawPlots then reads only that plan, the view and the
 * filter, and draws through a PlotCanvas that m_canvas points at just while it exists. Frame
 * helpers leave grid sizes, steps and line counts in members that the labels and curves drawn
 * after them read, so each frame must be drawn before its curve and labels. The response curve
 * gets one magnitude per column, from coefficients quantised once into m_evaluated by
 * ResponsePreamble.
 */
#include "ui/plot/response_plot.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "engine/filter_spec.h"
#include "engine/response.h"
#include "numbers/frequency_text.h"
#include "numbers/number_text.h"
#include "ui/plot/plot_canvas.h"
#include "ui/plot/plot_geometry.h"
#include "numbers/frequency_text.h"
#include "workspace/current_filter.h"
#include "workspace/display_numbers.h"
#include "workspace/view_state.h"

namespace ondela {
namespace {

// Tested as !(x >= kSmallestFs) where it is used, so a NaN sampling frequency is rejected too.
constexpr double kSmallestFs = 2.5e-16;        // below this sampling frequency nothing is drawn
// Stopping just below 1 keeps the last curve column strictly below the Nyquist frequency.
constexpr double kHighestFraction = 0.999999;  // of the Nyquist frequency, the last one drawn
constexpr int kLabelHeight = 14;
// The advance of '0' that MakeLabelFont stretches the face to.
constexpr double kLabelWidth = 6.0;

// The curve's columns as fractions of the Nyquist frequency, from the left axis up to the last
// column below the Nyquist frequency; frequencyOf(i) is the frequency column i shows.
template <typename FrequencyOf>
void CollectCurveColumns(int columns, double nyquist, double half, FrequencyOf frequencyOf,
                         std::vector<double>& out) {
    // The vector is reused between paints: clearing keeps its capacity but drops the previous
    // paint's columns.
    out.clear();
    for (int i = 0; i < columns; ++i) {
        const double f = frequencyOf(i);
        // Both callers give frequencies that rise with i, so the first column past either limit
        // ends the curve.
        if (f > nyquist) break;
        const double r = f / half;
        // Example: half 24000 and f 23999.99 give r ≈ 0.9999996, which is above kHighestFraction,
        // so that column is left out.
        if (r > kHighestFraction) break;
        out.push_back(r);
    }
}

// Builds the label font once, in the constructor.
QFont MakeLabelFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(kLabelHeight);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setWeight(QFont::Thin);
    font.setStyleStrategy(QFont::NoAntialias);
    // A substitute face is usually wider than 6 pixels at this height: narrow it to 6.
    const double natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    // A zero advance would divide by zero, so the font is then left at its natural width.
    if (natural > 0.0) {
        // Example: a natural advance of 8.4 pixels gives round(100 × 6 / 8.4) = 71 percent; the
        // clamp keeps the value in Qt's stretch range of 1 to 4000.
        font.setStretch(
            std::clamp(static_cast<int>(std::lround(100.0 * kLabelWidth / natural)), 1, 4000));
    }
    return font;
}

}  // namespace

// m_evaluated is sized to kCoefArraySize up front, and ResponsePreamble caps n there, so writing
// into it never resizes it.
ResponsePlot::ResponsePlot() : m_labelFont(MakeLabelFont()), m_evaluated(kCoefArraySize, 0.0) {}

ResponsePlot::~ResponsePlot() = default;

// Only stores the sizes; the images are resized at the next PrepareView.
void ResponsePlot::SetPlotAreas(QSize response, QSize coefs) {
    m_respArea = response;
    m_coefArea = coefs;
}

// False for an empty area. The image is reallocated only when its size differs, so paints at the
// same size reuse it.
bool ResponsePlot::PrepareSurface(QSize area, QImage& image) {
    if (area.isEmpty()) return false;
    if (image.size() != area) image = QImage(area, QImage::Format_RGB32);
    return !image.isNull();  // a failed image is tried again at the next paint
}

PlotChanges ResponsePlot::PaintPlots(ViewState& view, const CurrentFilter& filter,
                                     bool curvesShown) {
    // The preparation must come first: drawing reads m_plan and the view values that it sets.
    const PlotChanges changes = PrepareView(view, filter, curvesShown);
    DrawPlots(view, filter);
    return changes;
}

// The steps of a paint that change the view, in the order the drawing depends on them.
PlotChanges ResponsePlot::PrepareView(ViewState& view, const CurrentFilter& filter,
                                      bool curvesShown) {
    PlotChanges changes;
    // Resetting the plan keeps the previous paint's flags (cursor, curves) from carrying over.
    m_plan = PaintPlan{};
    m_plan.response = PrepareSurface(m_respArea, m_respImage);
    const int w = m_respArea.width();
    const int h = m_respArea.height();
    // Areas below the minimum size get no curve or cursor plan; DrawPlots draws only their
    // outline.
    if (m_plan.response && w >= kMinPlotWidth && h >= kMinPlotHeight) {
        // Built from the same row division the frame uses, so planned cursor heights match the
        // drawn grid.
        const LevelScale level = MakeLevelScale(DivideRows(h).size, view.dbTop, view.dbBottom);
        const int gridWidth = DivideColumns(w).size;
        if (view.logScale) {
            PrepareLogView(view, filter, curvesShown, gridWidth, level, changes);
        } else {
            PrepareLinearView(view, filter, curvesShown, gridWidth, level);
        }
    }
    m_plan.coefs = PrepareSurface(m_coefArea, m_coefImage);
    // view.nyquist as it stands here, possibly just set by ResponsePreamble in this paint.
    m_plan.coefCurve = curvesShown && view.nyquist > 0.0 && filter.valid;
    return changes;
}

// The logarithmic frame pulls its upper limit back to the rate for the next paint (this one's
// frame still shows the range it started with) and sets its lower limit from the upper one it
// shows; the curve takes the Nyquist frequency of the filter, sets the lower limit from the
// upper one again and raises the cursor to it.
void ResponsePlot::PrepareLogView(ViewState& view, const CurrentFilter& filter, bool curvesShown,
                                  int gridWidth, const LevelScale& level, PlotChanges& changes) {
    // Taken before FitRangeToRate, so this paint's frame keeps the range it started with.
    m_plan.frameLogFMax = view.logFMax;
    const double cursor = view.cursorHz;
    // When the fit changed the range, the cursor column is found again for the new range;
    // cursorMoved compares the cursor frequency before and after.
    if (view.FitRangeToRate()) {
        changes.upperLimit = true;
        changes.cursorMoved = view.cursorHz != cursor;
        PlaceCursorColumn(view);
    }
    // The frame's lower limit follows the frame's upper limit, not the fitted one.
    const double fmin = ViewState::LogMinFor(m_plan.frameLogFMax);
    if (view.logFMin != fmin) {
        view.logFMin = fmin;
        changes.lowerLimit = true;
    }
    // ResponsePreamble runs only if the earlier terms hold; it also fills m_plan.n and m_plan.half
    // and stores the Nyquist frequency in the view.
    if (!(curvesShown && view.nyquist > 0.0 && view.logFMax > 0.0 &&
          ResponsePreamble(view, filter, m_plan.n, m_plan.half) && view.logFMin < view.logFMax)) {
        return;
    }
    m_plan.responseCurve = true;
    // The curve's lower limit follows the upper limit after the fit, so it can differ from the
    // frame's.
    m_plan.curveLogFMin = ViewState::LogMinFor(view.logFMax);
    if (view.FollowLogMax()) changes.lowerLimit = true;
    // A cursor below the curve's range is raised to its lower limit.
    if (m_plan.curveLogFMin > view.cursorHz) {
        view.cursorHz = m_plan.curveLogFMin;
        changes.cursorMoved = true;
    }
    m_pixelsPerDb = level.pixelsPerDb;
    const double hz = view.cursorHz;
    if (hz > 0.0 && hz < view.nyquist && hz < view.logFMax) {
        // Three decades span the grid. Example: curveLogFMin 20, hz 200, gridWidth 900 give
        // log10(10) / 3 × 900 = 300 pixels right of the axis.
        PlanCursor(hz, std::log10(hz / m_plan.curveLogFMin) / 3.0 * gridWidth, gridWidth, level);
    }
}

// The linear curve takes the Nyquist frequency of the filter.
void ResponsePlot::PrepareLinearView(ViewState& view, const CurrentFilter& filter, bool curvesShown,
                                     int gridWidth, const LevelScale& level) {
    // Written as !(linFMax <= linFMin), so a NaN limit also stops the curve.
    if (!(curvesShown && view.nyquist > 0.0 && view.linFMax > 0.0 &&
          ResponsePreamble(view, filter, m_plan.n, m_plan.half) &&
          !(view.linFMax <= view.linFMin))) {
        return;
    }
    m_plan.responseCurve = true;
    // Example: limits 0 and 24000 over a grid 960 wide give 25 Hz per column.
    m_hzPerPixel = (view.linFMax - view.linFMin) / gridWidth;
    m_pixelsPerDb = level.pixelsPerDb;
    const double hz = view.cursorHz;
    if (m_hzPerPixel > 0.0 && hz > 0.0 && hz < view.nyquist && hz < view.linFMax) {
        // Example: at 25 Hz per column with linFMin 0, a cursor at 1000 Hz lies 40 pixels right of
        // the axis.
        PlanCursor(hz, (hz - view.linFMin) / m_hzPerPixel, gridWidth, level);
    }
}

void ResponsePlot::DrawPlots(const ViewState& view, const CurrentFilter& filter) {
    if (m_plan.response) {
        m_respWidth = m_respArea.width();
        m_respHeight = m_respArea.height();
        PlotCanvas canvas(m_respImage, m_labelFont);
        // The frame and curve helpers draw through m_canvas; it is cleared before the local canvas
        // goes out of scope.
        m_canvas = &canvas;
        // Same threshold as PrepareView, which planned no curve for such an area.
        if (m_respWidth < kMinPlotWidth || m_respHeight < kMinPlotHeight) {
            DrawOutline(m_respWidth, m_respHeight);  // too small for a grid
        } else if (view.logScale) {
            DrawLogFrame(view);
            if (m_plan.responseCurve) DrawLogResponse(view);
        } else {
            DrawLinearFrame(view);
            if (m_plan.responseCurve) DrawLinearResponse(view);
        }
        m_canvas = nullptr;
    }
    if (m_plan.coefs) {
        m_coefWidth = m_coefArea.width();
        m_coefHeight = m_coefArea.height();
        PlotCanvas canvas(m_coefImage, m_labelFont);
        m_canvas = &canvas;
        // The coefficient plot uses the same minimum size before drawing a grid.
        if (m_coefWidth < kMinPlotWidth || m_coefHeight < kMinPlotHeight) {
            DrawOutline(m_coefWidth, m_coefHeight);
        } else {
            DrawCoefFrame();
            if (m_plan.coefCurve) DrawCoefCurve(filter);
        }
        m_canvas = nullptr;
    }
}

// ---- frame elements ----

void ResponsePlot::DrawOutline(int width, int height) {
    m_canvas->SelectPen(kOutlinePen);
    m_canvas->Rectangle(0, 0, width, height, kBackground);
}

// The line ends 4 pixels short of the right edge; the four short strokes at rows y ± 1 and y ± 2
// form its arrowhead.
void ResponsePlot::DrawBottomAxis(int width, int height) {
    PlotCanvas& c = *m_canvas;
    c.SelectPen(kAxisPen);
    const int y = height - kAxisHeight;
    c.Line(kAxisX, y, width - 4, y);
    c.Line(width - 10, y + 2, width - 8, y + 2);
    c.Line(width - 10, y + 1, width - 6, y + 1);
    c.Line(width - 10, y - 1, width - 6, y - 1);
    c.Line(width - 10, y - 2, width - 8, y - 2);
}

// The axis rises to 4 pixels below the top; the strokes in columns 38 to 42 form its arrowhead.
void ResponsePlot::DrawLeftAxis(int height) {
    PlotCanvas& c = *m_canvas;
    c.SelectPen(kAxisPen);
    c.Line(kAxisX, height - kAxisHeight, kAxisX, 4);
    c.Line(38, 10, 38, 8);
    c.Line(39, 10, 39, 6);
    c.Line(41, 10, 41, 6);
    c.Line(42, 10, 42, 8);
}

void ResponsePlot::DrawRowTicks(int height) {
    PlotCanvas& c = *m_canvas;
    c.SelectPen(kAxisPen);
    const GridDivision rows = DivideRows(height);
    // Every fifth row gets a longer tick, reaching column 34 instead of 37.
    for (int j = 0; j <= rows.steps; ++j) {
        // Rows are counted upward from the bottom axis, which lies kAxisHeight above the bottom
        // edge.
        const int y = height - (kAxisHeight + j * rows.step);
        c.Line(39, y, j % 5 == 0 ? 34 : 37, y);
    }
}

// The white minor rows.
void ResponsePlot::DrawMinorRows(int width, int height) {
    PlotCanvas& c = *m_canvas;
    const GridDivision rows = DivideRows(height);
    c.SelectPen(kMinorGridPen);
    for (int j = 0; j <= rows.steps; ++j) {
        // Rows that are multiples of five are left to DrawMajorRows, drawn after them so they
        // paint over.
        if (j % 5 == 0) continue;
        const int y = height - (kAxisHeight + j * rows.step);
        c.Line(41, y, width - 20, y);
    }
}

// The major rows in the major-grid pen (the bottom row only when asked), counted into
// m_majorYCount.
void ResponsePlot::DrawMajorRows(int width, int height, bool withBottomRow) {
    PlotCanvas& c = *m_canvas;
    const GridDivision rows = DivideRows(height);
    c.SelectPen(kMajorGridPen);
    // LabelLevelAxis passes this count to LevelAxisLabels, so the rows must be drawn before the
    // labels.
    m_majorYCount = 0;
    // Without the bottom row the loop starts at 5, as the bottom row lies on the bottom axis.
    for (int j = withBottomRow ? 0 : 5; j <= rows.steps; j += 5) {
        const int y = height - (kAxisHeight + j * rows.step);
        c.Line(41, y, width - 20, y);
        ++m_majorYCount;
    }
}

// ---- frames ----

void ResponsePlot::DrawLinearFrame(const ViewState& view) {
    PlotCanvas& c = *m_canvas;
    const int w = m_respWidth;
    const int h = m_respHeight;
    DrawOutline(w, h);
    const GridDivision columns = DivideColumns(w);
    // DrawCoefCurve also reads m_stepX for its index axis, so the coefficient curve uses the step
    // of the last response frame.
    m_stepX = columns.step;
    m_gridWidth = columns.size;
    DrawBottomAxis(w, h);
    for (int i = 0; i <= columns.steps; ++i) {
        const int x = kAxisX + i * columns.step;
        // Ticks at every column step; every fifth one is longer.
        c.Line(x, h - 17, x, i % 5 == 0 ? h - 12 : h - 15);
    }
    m_gridHeight = DivideRows(h).size;
    DrawLeftAxis(h);
    DrawRowTicks(h);

    // Minor lines are drawn first so that the major lines drawn after them cover the crossings.
    c.SelectPen(kMinorGridPen);
    for (int i = 0; i <= columns.steps; ++i) {
        if (i % 5 == 0) continue;
        const int x = kAxisX + i * columns.step;
        c.Line(x, h - 19, x, 15);
    }
    DrawMinorRows(w, h);
    c.SelectPen(kMajorGridPen);
    m_majorXCount = 0;
    // Starting at 5 leaves the left axis column without a major line; LabelLinearAxis passes the
    // count to LinearAxisLabels.
    for (int i = 5; i <= columns.steps; i += 5) {
        const int x = kAxisX + i * columns.step;
        c.Line(x, h - 19, x, 15);
        ++m_majorXCount;
    }
    DrawMajorRows(w, h, false);
    LabelLinearAxis(view);
    LabelLevelAxis(view.dbBottom, view.dbTop);
}

void ResponsePlot::DrawLogFrame(const ViewState& view) {
    PlotCanvas& c = *m_canvas;
    const int w = m_respWidth;
    const int h = m_respHeight;
    DrawOutline(w, h);
    const GridDivision columns = DivideColumns(w);
    m_stepX = columns.step;
    m_gridWidth = columns.size;
    m_gridHeight = DivideRows(h).size;

    // The planned frame limit, taken before this paint fitted the range to the rate.
    const double fmax = m_plan.frameLogFMax;
    DrawBottomAxis(w, h);
    c.SetTextColor(kLabelText);
    c.SetTextAnchor(TextAnchor::BaselineCenter);
    const int top = h - kAxisHeight - m_gridHeight;
    // Each tick carries its column, whether it is a decade, whether it is labelled and its
    // frequency.
    const std::vector<LogTick> ticks = LogAxisTicks(w, fmax);
    for (const LogTick& t : ticks) {
        c.SelectPen(kAxisPen);
        // Decade ticks reach 3 pixels further down than the others.
        c.Line(t.x, h - kAxisHeight, t.x, t.decade ? h - 12 : h - 15);
        if (!t.decade) {
            c.SelectPen(kMinorGridPen);
            c.Line(t.x, h - 19, t.x, top);
        }
        if (t.labelled) c.TextOut(t.x, h - 4, FormatCompact(t.value, 6));
    }

    DrawLeftAxis(h);
    DrawRowTicks(h);
    DrawMinorRows(w, h);
    c.SelectPen(kMajorGridPen);
    // The first decade lies on the left axis and gets no line.
    bool first = true;
    for (const LogTick& t : ticks) {
        if (!t.decade) continue;
        // Decade lines are drawn after the minor rows so they lie over them.
        if (!first) c.Line(t.x, h - 19, t.x, top);
        first = false;
    }
    DrawMajorRows(w, h, false);
    LabelLevelAxis(view.dbBottom, view.dbTop);
}

void ResponsePlot::DrawCoefFrame() {
    PlotCanvas& c = *m_canvas;
    const int w = m_coefWidth;
    const int h = m_coefHeight;
    DrawOutline(w, h);
    // The caller's pen is restored when the frame is done.
    const QColor previous = c.SelectPen(kAxisPen);
    const GridDivision rows = DivideRows(h);
    // DrawCoefCurve reads this step to place its value ticks.
    m_coefStepY = rows.step;
    m_gridHeight = rows.size;
    DrawLeftAxis(h);
    DrawRowTicks(h);
    m_gridWidth = DivideColumns(w).size;
    DrawMinorRows(w, h);
    // Unlike the response frames, the coefficient grid includes its bottom major row.
    DrawMajorRows(w, h, true);
    // The zero line sits five row steps above the bottom axis, e.g. 50 pixels for a 10-pixel step,
    // or 20 pixels when the grid has fewer than five steps.
    m_coefZeroOffset = rows.steps >= 5 ? 5 * rows.step : 20;

    c.SelectPen(kAxisPen);
    // The zero axis, with the same arrowhead as the bottom axis.
    const int y0 = h - (m_coefZeroOffset + kAxisHeight);
    c.Line(kAxisX, y0, w - 4, y0);
    c.Line(w - 10, y0 + 2, w - 8, y0 + 2);
    c.Line(w - 10, y0 + 1, w - 6, y0 + 1);
    c.Line(w - 10, y0 - 1, w - 6, y0 - 1);
    c.Line(w - 10, y0 - 2, w - 8, y0 - 2);
    c.SelectPen(previous);
}

// ---- labels ----

void ResponsePlot::LabelLinearAxis(const ViewState& view) {
    PlotCanvas& c = *m_canvas;
    const int w = m_respWidth;
    const int h = m_respHeight;
    c.SetTextColor(kLabelText);
    c.SelectPen(kAxisPen);
    c.SetTextAnchor(TextAnchor::BaselineCenter);
    const GridDivision columns = DivideColumns(w);
    // The ticks are drawn again over the grid lines that ended on them.
    for (int i = 0; i <= columns.steps; ++i) {
        const int x = kAxisX + i * columns.step;
        c.Line(x, h - 17, x, i % 5 == 0 ? h - 12 : h - 15);
    }
    for (const AxisLabel& label :
         LinearAxisLabels(w, h, view.linFMin, view.linFMax, m_majorXCount)) {
        c.TextOut(label.x, label.y, label.text);
    }
}

void ResponsePlot::LabelLevelAxis(double bottom, double top) {
    PlotCanvas& c = *m_canvas;
    const int h = m_respHeight;
    c.SelectPen(kAxisPen);
    c.SetTextColor(kLabelText);
    c.SetTextAnchor(TextAnchor::BaselineRight);
    // The ticks are drawn again over the grid lines that reach the left axis.
    DrawRowTicks(h);
    for (const AxisLabel& label : LevelAxisLabels(h, bottom, top, m_majorYCount)) {
        c.TextOut(label.x, label.y, label.text);
    }
}

// ---- curves ----

bool ResponsePlot::ResponsePreamble(ViewState& view, const CurrentFilter& filter, int& n,
                                    double& half) {
    if (!filter.valid) return false;
    n = filter.MeasuredCount();
    // No measured coefficients means no curve.
    if (n <= 0) return false;
    n = std::min(n, kCoefArraySize);  // never past the coefficient array
    // The coefficients as the current format gives them, quantised once for the whole curve:
    // these values taken as they are give every magnitude exactly as the format does.
    const int format = filter.format;
    // Each tap is quantised once here, not again for every column.
    for (int k = 0; k < n; ++k) m_evaluated[k] = EvaluatedValue(filter.Tap(k), format);
    // By value, any format from FLT64 through INT16 is evaluated as FLT64, since the values are
    // already quantised; any other format is passed on as it is.
    m_evaluatedFormat = format >= FLT64 && format <= INT16 ? FLT64 : format;
    const double fs = filter.achieved.fs;
    if (!(fs >= kSmallestFs)) return false;
    half = fs * 0.5;
    // Halving can fall below the limit. Example: fs 3e-16 passes the test above, but its half,
    // 1.5e-16, does not.
    if (!(half >= kSmallestFs)) return false;
    // Stored even when the level check below fails.
    view.nyquist = half;
    // A level axis without height has no scale.
    return view.dbTop > view.dbBottom;
}

double ResponsePlot::LevelAt(int n, double r) const {
    // The level in dB at fraction r of the Nyquist frequency.
    return 20.0 * std::log10(MagnitudeAt(m_evaluated.data(), n, r, m_evaluatedFormat));
}

void ResponsePlot::PlanCursor(double hz, double offset, int gridWidth, const LevelScale& level) {
    m_cursorDb = LevelAt(m_plan.n, hz / m_plan.half);
    const int hc = level.Height(m_cursorDb);
    // Such a cursor is not planned; m_plan.cursor stays false and m_cursorX keeps its previous
    // column.
    if (hc <= kAxisHeight) return;
    m_plan.cursor = true;
    m_cursorY = hc;
    // Off the grid, the cursor stays at its previous column when that one is on the grid.
    const int right = kAxisX + gridWidth;
    // A column outside the grid falls back to the previous column if that one lies on the grid;
    // otherwise it is pinned to kAxisX on the left or right − 1 on the right.
    const bool previousOnGrid = m_cursorX >= kAxisX && m_cursorX <= right;
    int x = kAxisX + RoundToInt(offset);
    if (x < kAxisX) x = previousOnGrid ? m_cursorX : kAxisX;
    if (x > right) x = previousOnGrid ? m_cursorX : right - 1;
    m_cursorX = x;
}

void ResponsePlot::DrawCursor(const LevelScale& level) {
    PlotCanvas& c = *m_canvas;
    const int h = m_respHeight;
    c.SelectPen(kCursorPen);
    // A vertical line from the bottom axis up to the level scale's base, and a horizontal line
    // from the cursor point back to the left axis.
    c.Line(m_cursorX, h - 19, m_cursorX, h - level.base);
    c.Line(m_cursorX, h - m_cursorY, kAxisX, h - m_cursorY);
}

// The response curve through the columns kAxisX, kAxisX + 1 ... at the frequencies m_curveX
// (fractions of the Nyquist frequency), joined from the column left of the axis. The magnitudes
// of all columns come from one call, which evaluates several frequencies per pass over the
// coefficients and gives each the value a single evaluation there would.
void ResponsePlot::DrawCurve(int n, const LevelScale& level) {
    PlotCanvas& c = *m_canvas;
    c.SelectPen(kCurvePen);
    const int columns = static_cast<int>(m_curveX.size());
    // With no column there is nothing to draw; the curve pen stays selected.
    if (columns == 0) return;
    const int h = m_respHeight;
    m_curveMagnitude.resize(m_curveX.size());
    // FLT64 values need no format and take the plain evaluation; other formats are evaluated in
    // their own format.
    if (m_evaluatedFormat == FLT64) {
        MagnitudesOfValues(m_evaluated.data(), n, m_curveX.data(), columns,
                           m_curveMagnitude.data());
    } else {
        MagnitudesAt(m_evaluated.data(), n, m_curveX.data(), columns, m_curveMagnitude.data(),
                     m_evaluatedFormat);
    }
    for (int i = 0; i < columns; ++i) {
        // Heights are held at kAxisHeight or above, so the curve never dips below the bottom axis.
        const int hi = std::max(level.Height(20.0 * std::log10(m_curveMagnitude[i])), kAxisHeight);
        // The first segment starts one column left of the axis, so the curve joins the axis.
        if (i == 0) c.MoveTo(kAxisX - 1, h - hi);
        c.LineTo(kAxisX + i, h - hi);
    }
}

void ResponsePlot::DrawReadout(double hz) {
    PlotCanvas& c = *m_canvas;
    const int h = m_respHeight;
    c.SetTextColor(kReadoutText);
    c.SetTextAnchor(TextAnchor::BaselineLeft);
    // The frequency is written to the right of the cursor line near the bottom, and the level
    // above the cursor's row near the left axis.
    c.TextOut(m_cursorX + 3, h - 34, FormatFreqUnit(hz));
    c.TextOut(46, h - m_cursorY - 3, FormatText("%0.2f dB", m_cursorDb));
}

void ResponsePlot::DrawLinearResponse(const ViewState& view) {
    const int n = m_plan.n;
    const double half = m_plan.half;
    PlotCanvas& c = *m_canvas;
    const int h = m_respHeight;
    // m_gridHeight was just set by the frame from the same row division PrepareView used, so the
    // cursor height matches.
    const LevelScale level = MakeLevelScale(m_gridHeight, view.dbTop, view.dbBottom);

    const QColor previous = c.SelectPen(kAxisPen);
    // The left axis is drawn again from the bottom axis up.
    c.Line(kAxisX, h - kAxisHeight, kAxisX, 6);
    if (m_plan.cursor) DrawCursor(level);

    // Column i lies at linFMin + i × m_hzPerPixel.
    CollectCurveColumns(
        m_gridWidth, view.nyquist, half, [&](int i) { return i * m_hzPerPixel + view.linFMin; },
        m_curveX);
    DrawCurve(n, level);

    if (m_plan.cursor) DrawReadout(view.cursorHz);
    c.SelectPen(previous);
}

void ResponsePlot::DrawLogResponse(const ViewState& view) {
    const int n = m_plan.n;
    const double half = m_plan.half;
    PlotCanvas& c = *m_canvas;
    const int h = m_respHeight;

    const double fmin = m_plan.curveLogFMin;
    const QColor previous = c.SelectPen(kAxisPen);
    c.Line(kAxisX, h - kAxisHeight, kAxisX, 6);
    const LevelScale level = MakeLevelScale(m_gridHeight, view.dbTop, view.dbBottom);
    if (m_plan.cursor) DrawCursor(level);

    // Column i lies at fmin × 1000^(i / gridWidth). Example: fmin 20 and gridWidth 900 put column
    // 450 at 20 × √1000 ≈ 632 Hz.
    CollectCurveColumns(
        m_gridWidth, view.nyquist, half,
        [&](int i) { return fmin * std::pow(1000.0, static_cast<double>(i) / m_gridWidth); },
        m_curveX);
    DrawCurve(n, level);

    if (m_plan.cursor) DrawReadout(view.cursorHz);
    c.SelectPen(previous);
}

void ResponsePlot::DrawCoefCurve(const CurrentFilter& filter) {
    if (!filter.valid) return;
    // Counts the stored taps, capped at the array size, not MeasuredCount as the response does.
    const int n = std::min(static_cast<int>(filter.Taps().size()), kCoefArraySize);
    if (n < 1 || !(filter.achieved.fs >= kSmallestFs)) return;
    PlotCanvas& c = *m_canvas;
    const int h = m_coefHeight;
    const double* coefs = filter.Taps().data();

    const CoefScale scale = ChooseCoefScale(coefs, n, m_coefZeroOffset);

    // Index ticks, labels and vertical grid lines.
    const CoefIndexAxis axis = MakeCoefIndexAxis(n, m_gridWidth, m_stepX);
    const int top = h - kAxisHeight - m_gridHeight;
    c.SetTextAnchor(TextAnchor::BaselineCenter);
    c.SetTextColor(kLabelText);
    for (const CoefIndexTick& tick : axis.ticks) {
        c.SelectPen(kAxisPen);
        if (!tick.major) {
            c.Line(tick.x, h - 17, tick.x, h - 15);
            c.SelectPen(kMinorGridPen);
            c.Line(tick.x, h - 19, tick.x, top);
            continue;
        }
        c.Line(tick.x, h - 17, tick.x, h - 12);
        c.TextOut(tick.x, h - 4, tick.label);
        c.SelectPen(kMajorGridPen);
        c.Line(tick.x, h - 19, tick.x, top);
    }

    // The zero line with its arrow.
    const int last = axis.lastColumn;
    const QColor previous = c.SelectPen(kAxisPen);
    const int y0 = h - scale.zeroHeight;
    // The zero line runs 6 pixels past the last index column, and its arrowhead starts at that
    // column.
    c.Line(kAxisX, y0, last + 6, y0);
    c.Line(last, y0 + 2, last + 2, y0 + 2);
    c.Line(last, y0 + 1, last + 4, y0 + 1);
    c.Line(last, y0 - 1, last + 4, y0 - 1);
    c.Line(last, y0 - 2, last + 2, y0 - 2);

    // The coefficients joined by straight segments.
    c.SelectPen(kCurvePen);
    // Coefficient k − 1 goes to column kAxisX + round(k × pixelsPerIndex), so index 0 lies one
    // index step right of the axis.
    for (int k = 1; k <= n; ++k) {
        const int x = kAxisX + RoundToInt(k * axis.pixelsPerIndex);
        const int y = h - CoefHeight(coefs[k - 1], scale, h);
        if (k == 1)
            c.MoveTo(x, y);
        else
            c.LineTo(x, y);
    }

    // Value ticks and labels, as fractions of the largest coefficient.
    c.SelectPen(kAxisPen);
    c.SetTextAnchor(TextAnchor::BaselineRight);
    // A zero step would divide by zero, so no value ticks are drawn then.
    for (int j = 0; m_coefStepY > 0 && j <= m_gridHeight / m_coefStepY; ++j) {
        const int y = h - (kAxisHeight + j * m_coefStepY);
        c.Line(39, y, j % 5 == 0 ? 34 : 37, y);
    }
    for (const AxisLabel& label : CoefValueLabels(h, m_gridHeight, m_coefStepY, scale.moved)) {
        c.TextOut(label.x, label.y, label.text);
    }

    // The left axis again over the major line of index 0, with its arrow at the grid's top.
    const int axisTop = h - m_gridHeight;
    // The axis reaches 29 pixels above the grid's top row, and its arrowhead is drawn just below
    // that end.
    c.Line(kAxisX, h - kAxisHeight, kAxisX, axisTop - 29);
    c.Line(38, axisTop - 23, 38, axisTop - 25);
    c.Line(39, axisTop - 23, 39, axisTop - 27);
    c.Line(41, axisTop - 23, 41, axisTop - 27);
    c.Line(42, axisTop - 23, 42, axisTop - 25);
    c.SelectPen(previous);
}

// ---- the cursor ----

CursorDrag ResponsePlot::DragCursorTo(ViewState& view, int c) {
    CursorDrag drag;
    const int w = m_respWidth;
    // Columns 18 and below, or past w − 4, are refused with nothing changed.
    if (c <= 18 || c > w - 4) return drag;
    drag.withinRange = true;
    // The cursor's own column and column w − 4 change nothing but count as within range.
    if (c == m_cursorX || c == w - 4) return drag;
    double f = 0.0;
    if (!view.logScale) {
        // Counted from 0 Hz at the axis column. Example: at 25 Hz per column, c = kAxisX + 40
        // gives 1000 Hz.
        f = (c - kAxisX) * m_hzPerPixel;
        if (!(f >= view.linFMin)) {
            f = view.linFMin;
            drag.withinRange = false;
        }
    } else {
        // Brings the lower limit in line with the upper limit before it is used as the scale's
        // base.
        view.FollowLogMax();
        f = view.logFMin *
            std::pow(1000.0, static_cast<double>(c - kAxisX) / std::max(m_gridWidth, 1));
        if (!(f >= view.logFMin)) {
            f = view.logFMin;
            drag.withinRange = false;
        }
        f = RoundDisplay(f);
    }
    // An unchanged frequency leaves the cursor and m_cursorX as they were.
    if (f == view.cursorHz) return drag;
    view.cursorHz = f;
    m_cursorX = c;
    drag.moved = true;
    return drag;
}

void ResponsePlot::PlaceCursorColumn(const ViewState& view) {
    const double f = view.cursorHz;
    double k = 0.0;
    if (!view.logScale) {
        // Counted from 0 Hz, as DragCursorTo counts columns.
        k = m_hzPerPixel > 0.0 ? f / m_hzPerPixel : 0.0;
    } else {
        const double base = ViewState::LogMinFor(view.logFMax);
        // The cursor's decades above the base, as a share of the decades the range spans, scaled
        // to the grid width.
        k = std::log10(f / base) * m_gridWidth / std::log10(view.logFMax / base);
    }
    // Pinned to the grid: no further left than the axis and no further right than gridWidth
    // columns beyond it.
    m_cursorX = kAxisX + std::clamp(RoundToInt(k), 0, std::max(m_gridWidth, 0));
}

}  // namespace ondela
