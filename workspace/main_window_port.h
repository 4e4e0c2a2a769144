// What the response plot's preparation needs from the main window while it exists: the display
// limit and cursor fields it changes, repainting, and the plot's cursor column.
#pragma once

namespace ondela {

class MainWindowPort {
  public:
    virtual ~MainWindowPort() = default;

    // Stores the cursor frequency in the workspace and shows it in the cursor field.
    virtual void SetCursorFreq(double hz) = 0;
    // Display limits of the current frequency scale.
    virtual void ShowFreqMin(double hz) = 0;
    virtual void ShowFreqMax(double hz) = 0;
    // Asks for a full repaint of both plots.
    virtual void Repaint() = 0;

    // The response plot's cursor. PlaceCursorAt moves the plot's cursor column to a frequency
    // (raised to the displayed lower limit; 0 then, else 1). The plot keeps its own copy of the
    // cursor frequency, read and written through the other two.
    virtual int PlaceCursorAt(double hz) = 0;
    virtual double PlotCursorHz() const = 0;
    virtual void SetPlotCursorHz(double hz) = 0;
};

}  // namespace ondela
