/*
 * Draws a laid-out PlotGeometry onto a canvas in a fixed order: the clear, then for each band its
 * dots followed by its centre line, then the polylines over everything. DrawNoPlotsSelected only
 * writes a fixed text.
 */
#include "data/PlotDrawing.h"

#include "core/Canvas.h"
#include "core/ClearScreen.h"
#include "core/Colour.h"
#include "data/PlotGeometry.h"

namespace {

constexpr int PlotPenWidth = 2;

} // namespace

void DrawPlot(Canvas& canvas, const PlotGeometry& geometry)
{
    ClearScreen(canvas, White);
    // Set once for all bands; each line later sets its own width, and the last one stays in
    // effect.
    canvas.SetPenWidth(PlotPenWidth);
    for (const PlotBand& band : geometry.Bands) {
        canvas.SetPenColour(band.SeriesColour);
        for (const PlotDot& dot : band.Dots) {
            const PlotRect r = dot.Rect();
            canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        }
        // Drawn after the dots, so the line stays visible through a flat series.
        canvas.SetPenColour(Black);
        canvas.MoveTo(0, band.Centre);
        canvas.LineTo(geometry.Width, band.Centre);
    }
    for (const PlotLine& line : geometry.Lines) {
        // A line with no points is skipped, because MoveTo needs a first point.
        if (line.Points.empty())
            continue;
        canvas.SetPenWidth(line.PenWidth);
        canvas.SetPenColour(line.LineColour);
        canvas.MoveTo(line.Points.front().X, line.Points.front().Y);
        for (std::size_t i = 1; i < line.Points.size(); ++i)
            canvas.LineTo(line.Points[i].X, line.Points[i].Y);
    }
}

void DrawNoPlotsSelected(Canvas& canvas)
{
    // Fixed position and text, written without clearing the canvas first.
    canvas.TextOut(200, 200, "NO PLOTS SELECTED");
}
