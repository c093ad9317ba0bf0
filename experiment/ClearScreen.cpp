/*
 * Paints the canvas's whole client area in one colour.
 */
#include "experiment/ClearScreen.h"

#include "experiment/Canvas.h"

void ClearScreen(Canvas& canvas, Colour colour)
{
    canvas.SetBrushColour(colour);
    canvas.FillRect(0, 0, canvas.ClientWidth(), canvas.ClientHeight());
}
