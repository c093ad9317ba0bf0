#pragma once

#include <string>
#include <string_view>

// Qt's SVG writer gives every painter state its own group, even an empty
// one, and Qt Charts draws a line series a segment at a time, so a trace of
// a few hundred points becomes as many groups of one two-point polyline. The
// same drawing, compact: empty groups dropped, neighbouring groups with the
// same attributes merged, and polylines that continue one another joined.
// Anything else is kept as written.
std::string CompactSvg(std::string_view svg);
