/*
 * Sets the brush before filling, because FillRect paints with the brush.
 */
#include "core/ClearScreen.h"

#include "core/Canvas.h"

void ClearScreen(Canvas& canvas, Colour colour)
{
    canvas.SetBrushColour(colour);
    canvas.FillRect(0, 0, canvas.ClientWidth(), canvas.ClientHeight());
}
