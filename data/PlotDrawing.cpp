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
}

void DrawNoPlotsSelected(Canvas& canvas)
{
    canvas.TextOut(200, 200, "NO PLOTS SELECTED");
}
