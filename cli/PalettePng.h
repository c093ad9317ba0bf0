#pragma once

#include "core/IndexedImage.h"

#include <string>

// The image as a palette PNG of 8 bits a pixel, written for speed: no row
// filters, which buy nothing on flat colours, and zlib's run-length strategy
// at its lowest level, which packs a plot's long runs of one colour tighter
// and sooner than the default strategy does.
// Throws std::runtime_error when libpng refuses the image, std::bad_alloc
// when memory runs out.
std::string EncodePalettePng(const IndexedImage& image);
