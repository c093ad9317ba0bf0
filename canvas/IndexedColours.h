#pragma once

#include "core/IndexedImage.h"

#include <QImage>

#include <optional>

// `image` with each colour replaced by its place in a palette of the colours
// it holds, in the order they first appear; nothing when it holds more than
// IndexedImage::MaxColours of them. Alpha is not kept: the canvas is opaque.
std::optional<IndexedImage> IndexedColours(const QImage& image);
