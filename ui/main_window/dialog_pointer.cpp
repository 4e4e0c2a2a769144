// The plots' paint, the cursor placed by frequency, and the pointer over the response plot:
// pressing the left button inside the plot grabs the cursor, which then follows the pointer
// column by column while the button is held; the pointer shows two arrows while the cursor is
// held inside the displayed range.
#include <cmath>

#include "ui/main_window/main_window_presenter.h"
#include "ui/plot/response_plot.h"
#include "workspace/design_session.h"

namespace ondela {

void MainWindowPresenter::PaintPlots() {
    ViewState& view = m_ws.m_view;
    const PlotChanges changes = m_graph.PaintPlots(view, m_ws.Current(), m_curvesShown);
    if (changes.upperLimit) ShowFreqMax(view.UpperLimit());
    if (changes.lowerLimit) ShowFreqMin(view.LowerLimit());
    // This paint's frame still shows the range it started with.
    if (changes.upperLimit) Repaint();
}

int MainWindowPresenter::PlaceCursorAt(double hz) {
    const bool within = m_ws.m_view.PlaceCursor(hz);
    m_graph.PlaceCursorColumn(m_ws.m_view);
    Repaint();
    return within ? 1 : 0;
}

int MainWindowPresenter::PointerColumn(int x) const {
    int offset = 0;
    if (!m_ws.m_view.logScale) {
        // Linear cursor columns count from 0 Hz, the plot's first column from f. min.
        if (m_graph.m_hzPerPixel > 0.0) {
            const double cols = std::round(m_ws.m_view.linFMin / m_graph.m_hzPerPixel);
            offset = std::isfinite(cols) && std::fabs(cols) < 1e9 ? static_cast<int>(cols) : 0;
        }
    } else {
        offset = m_ws.Current().valid ? 1 : 0;
    }
    return x - m_respRect.left + offset;
}

PointerShape MainWindowPresenter::HoldAt(int c) {
    if (!m_ws.Current().valid) return PointerShape::Arrow;
    const CursorDrag drag = m_graph.DragCursorTo(m_ws.m_view, c);
    if (drag.moved) {
        ShowCursorFreq(m_ws.m_view.cursorHz);
        Repaint();
    }
    return drag.withinRange ? PointerShape::DualArrow : PointerShape::Arrow;
}

void MainWindowPresenter::PressAt(int x, int y) {
    if (!m_respRect.Contains(x, y)) {
        m_dragging = false;
        m_cursor = PointerShape::Arrow;
    } else {
        m_dragging = true;
        m_cursor = HoldAt(PointerColumn(x));
    }
    m_controls.SetPointer(m_cursor);
}

void MainWindowPresenter::MoveTo(int x, int y) {
    if (!m_dragging) return;
    if (!m_respRect.Contains(x, y)) {
        m_dragging = false;
        return;
    }
    const PointerShape shape = HoldAt(PointerColumn(x));
    if (shape != m_cursor) {
        m_cursor = shape;
        m_controls.SetPointer(m_cursor);
    }
}

void MainWindowPresenter::Release() {
    m_cursor = PointerShape::Arrow;
    m_controls.SetPointer(m_cursor);
    m_dragging = false;
    Repaint();
}

}  // namespace ondela
