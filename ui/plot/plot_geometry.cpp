/*
 * Turns plot sizes and value ranges into pixel positions for the response and coefficient plots.
 * It covers the grid divisions, the level scale, the labels of the linear, level and coefficient
 * axes, the ticks of the three-decade log axis, and the coefficient index axis and value scale.
 * The label and tick makers call DivideColumns or DivideRows themselves, so their marks fall on
 * the same grid lines that those divisions give. Every conversion of a double to int first passes
 * through HoldInRange, so NaN or a huge value yields a bounded pixel instead of an undefined cast.
 */
#include "ui/plot/plot_geometry.h"

#include <cmath>

#include "numbers/frequency_text.h"
#include "numbers/number_text.h"
#include "workspace/display_numbers.h"

namespace ondela {
namespace {

// Keeps every conversion well inside the range of int.
constexpr double kIntLimit = 1.0e9;

double HoldInRange(double v) {
    // NaN becomes 0; values beyond ±1e9 are clamped to ±1e9.
    if (std::isnan(v)) return 0.0;
    if (v > kIntLimit) return kIntLimit;
    if (v < -kIntLimit) return -kIntLimit;
    return v;
}

}  // namespace

int RoundToInt(double v) {
    // std::round rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3.
    return static_cast<int>(std::round(HoldInRange(v)));
}

int TruncToInt(double v) {
    return static_cast<int>(std::trunc(HoldInRange(v)));
}

GridDivision DivideRows(int height) {
    GridDivision d;
    // 33 rows are kept for the axis and at least 5 rows go to each step. For height 300 that gives
    // 267/5 = 53 steps, a step of 267/53 = 5 and a size of 265.
    d.steps = (height - 33) / 5;
    // A plot below the minimum size, or with no whole step, gets the empty division with all
    // values zero.
    if (height < kMinPlotHeight || d.steps <= 0) return {};
    d.step = (height - 33) / d.steps;
    d.size = d.steps * d.step;
    return d;
}

GridDivision DivideColumns(int width) {
    GridDivision d;
    // 60 columns are kept for labels and margins, with 10 per step. For width 1060 that gives 100
    // steps of 10, a size of 1000.
    d.steps = (width - 60) / 10;
    if (width < kMinPlotWidth || d.steps <= 0) return {};
    d.step = (width - 60) / d.steps;
    d.size = d.steps * d.step;
    return d;
}

int LevelScale::Height(double db) const {
    // Heights count up from the bottom. With gridHeight 265 and a range of 0 to -100 dB,
    // pixelsPerDb is 2.65 and topOffset 0. Height(0) is then base (265 + kAxisHeight), and
    // Height(-100) is -265 + base = kAxisHeight.
    return TruncToInt(db * pixelsPerDb) - topOffset + base;
}

LevelScale MakeLevelScale(int gridHeight, double dbTop, double dbBottom) {
    LevelScale scale;
    // Each dB covers gridHeight divided by the dB range in pixels.
    scale.pixelsPerDb = gridHeight / (dbTop - dbBottom);
    scale.topOffset = TruncToInt(dbTop * scale.pixelsPerDb);
    scale.base = gridHeight + kAxisHeight;
    return scale;
}

std::vector<AxisLabel> LinearAxisLabels(int width, int height, double fmin, double fmax,
                                        int majorCount) {
    std::vector<AxisLabel> labels;
    const GridDivision columns = DivideColumns(width);
    // A majorCount of 0 or less repeats fmin on every label.
    const double step = majorCount > 0 ? (fmax - fmin) / majorCount : 0.0;
    double value = fmin;
    // A label goes on every fifth grid line. For width 1060 that is i = 0, 5, ... 100, 21 labels;
    // with majorCount 20 the last one reads fmax.
    for (int i = 0; i <= columns.steps; i += 5) {
        const int x = kAxisX + i * columns.step;
        labels.push_back({x + 1, height - 4, FormatCompact(value, 6)});
        value += step;  // accumulated, as the labels are written one after the other
    }
    return labels;
}

std::vector<AxisLabel> LevelAxisLabels(int height, double bottom, double top, int majorCount) {
    std::vector<AxisLabel> labels;
    const GridDivision rows = DivideRows(height);
    const double step = majorCount > 0 ? (top - bottom) / majorCount : 0.0;
    double value = bottom;
    for (int j = 0; j <= rows.steps; j += 5) {
        const int y = kAxisHeight + j * rows.step;
        // y counts up from the bottom, so the text position is height - y, moved 4 pixels down
        // onto the line.
        labels.push_back({34, height - y + 4, FormatCompact(RoundDisplay(value), 8)});
        value += step;
    }
    return labels;
}

int LogColumn(double t, double fmin, double pixelsPerDecade) {
    // The +0.5 before truncation rounds non-negative offsets to the nearest column.
    return kAxisX + TruncToInt(std::log10(t / fmin) * pixelsPerDecade + 0.5);
}

double LogPixelsPerDecade(int width, double fmax) {
    // The axis always spans three decades (fmin = fmax/1000). For width 1060 each decade is 1000/3
    // ≈ 333.3 pixels.
    const double fmin = fmax / 1000.0;
    return (width - 60) / std::log10(fmax / fmin);
}

std::vector<LogTick> LogAxisTicks(int width, double fmax) {
    std::vector<LogTick> ticks;
    // A non-positive, NaN or infinite fmax gives no ticks.
    if (!(fmax > 0.0) || !std::isfinite(fmax)) return ticks;
    const double fmin = fmax / 1000.0;
    const double perDecade = LogPixelsPerDecade(width, fmax);
    // Each decade's start is a major, labelled tick. The multiples 2 to 9 are minor ticks,
    // labelled for 2, 3, 4, 5 and 7. With fmax 1000 the ticks run 1, 2, ... 9, 10, ... 1000; at k
    // = 3, 2000 passes fmax and ends the loop.
    for (int k = 0; k <= 3; ++k) {
        const double t = fmin * std::pow(10.0, k);
        if (t > fmax) break;
        ticks.push_back({LogColumn(t, fmin, perDecade), t, true, true});
        for (int m = 2; m <= 9; ++m) {
            const double v = m * t;
            if (v > fmax) break;
            const bool labelled = m <= 5 || m == 7;
            ticks.push_back({LogColumn(v, fmin, perDecade), v, false, labelled});
        }
    }
    return ticks;
}

CoefIndexAxis MakeCoefIndexAxis(int n, int gridWidth, int stepX) {
    // The first unit that gives fewer than 20.01 major intervals is chosen. For n = 64, 64/1 and
    // 64/2 are too many, so 64/5 = 12.8 picks 5. An n of 20010 or more keeps 1000.
    static constexpr int kUnits[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    CoefIndexAxis axis;
    if (n < 1 || gridWidth <= 0) return axis;
    axis.unit = kUnits[std::size(kUnits) - 1];
    for (const int u : kUnits) {
        if (static_cast<double>(n) / u < 20.01) {
            axis.unit = u;
            break;
        }
    }
    const int whole = n / axis.unit;
    const double exact = static_cast<double>(n) / axis.unit;
    // A fractional part above 0.01 adds a step: n = 64 with unit 5 gives 12 + 1 = 13 steps. Then
    // interval = gridWidth / 65, about 15.38 for gridWidth 1000.
    axis.steps = whole + (exact - whole > 0.01 ? 1 : 0);
    axis.interval = static_cast<double>(gridWidth) / (5 * axis.steps);
    // Ticks right of this column are dropped. gridWidth 1000 with stepX 10 gives 1050.
    axis.lastColumn = (gridWidth / 10) * stepX + 50;

    int index = 0;
    for (int k = 0; k <= 5 * axis.steps; ++k) {
        const double p = kAxisX + k * axis.interval;
        const int x = RoundToInt(p);
        if (x > axis.lastColumn) break;
        CoefIndexTick tick;
        tick.x = x;
        tick.major = k % 5 == 0;
        if (tick.major) {
            tick.label = FormatText("%d", index);
            // The last major tick within n sets the scale. In the example, index 60 falls at k =
            // 60, 923.1 pixels out, which is 15.38 pixels per index.
            if (index > 0 && index <= n) axis.pixelsPerIndex = (p - kAxisX) / index;
            index += axis.unit;
        }
        axis.ticks.push_back(std::move(tick));
    }
    return axis;
}

CoefScale ChooseCoefScale(const double* coefs, int n, int zeroOffset) {
    double cmax = -65000.0;
    double cmin = 65000.0;
    for (int k = 0; k < n; ++k) {
        if (coefs[k] > cmax) cmax = coefs[k];
        if (coefs[k] < cmin) cmin = coefs[k];
    }
    // A set without a positive coefficient (typed into the editor) is scaled by its largest
    // magnitude instead, so that it still fits the plot; a set of zeros lies on the zero line.
    double top = cmax;
    if (!(top > 0.0)) top = std::fmax(std::fabs(cmax), std::fabs(cmin));
    CoefScale scale;
    // The largest coefficient is drawn 4·zeroOffset pixels above the zero line. With zeroOffset 50
    // and top 0.25 that is 800 pixels per unit.
    scale.pixelsPerUnit = top > 0.0 ? 4.0 * zeroOffset / top : 0.0;
    scale.zeroHeight = zeroOffset + kAxisHeight;
    // When the lowest coefficient would fall more than zeroOffset below the zero line, the zero
    // line moves up to 2·zeroOffset and the scale halves. moved then tells CoefValueLabels to
    // switch to its wider labels.
    if (RoundToInt(-cmin * scale.pixelsPerUnit) > zeroOffset) {
        scale.zeroHeight = 2 * zeroOffset + kAxisHeight;
        scale.pixelsPerUnit /= 2.0;
        scale.moved = true;
    }
    return scale;
}

int CoefHeight(double c, const CoefScale& scale, int height) {
    int h = scale.zeroHeight + RoundToInt(c * scale.pixelsPerUnit);
    // The height is clamped to 2 through height - 1, so a coefficient outside the scale still
    // stays on the plot.
    if (h < 2) h = 2;
    if (h >= height) h = height - 1;
    return h;
}

std::vector<AxisLabel> CoefValueLabels(int height, int gridHeight, int stepY, bool moved) {
    std::vector<AxisLabel> labels;
    if (stepY <= 0) return labels;
    // The labels fall on every fifth row and match ChooseCoefScale: from -1 in steps of 0.5 after
    // the zero line moved, otherwise from -0.25 in steps of 0.25. A stepY of 0 or less gives no
    // labels.
    double value = moved ? -1.0 : -0.25;
    const double step = moved ? 0.5 : 0.25;
    for (int j = 0; j <= gridHeight / stepY; j += 5) {
        const int y = kAxisHeight + j * stepY;
        labels.push_back({34, height - y + 4, FormatText("%3.2lf", value)});
        value += step;
    }
    return labels;
}

}  // namespace ondela
