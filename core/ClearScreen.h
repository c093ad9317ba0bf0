#pragma once

#include "core/Colour.h"

class Canvas;

// Fills the client area with one colour and leaves the brush in it, so that
// text and ellipses drawn afterwards get that background.
void ClearScreen(Canvas& canvas, Colour colour);
