/*
 * Turns a picture into one palette index per pixel. It first brings the image to a 32-bit RGB
 * layout, then walks it row by row, writing one byte per pixel into the output. The palette grows
 * in the order colours first appear, and the function gives up with nothing once a new colour
 * would not fit. An image with no pixels gives an empty palette and no pixels.
 */
#include "canvas/IndexedColours.h"

#include <algorithm>

std::optional<IndexedImage> IndexedColours(const QImage& image)
{
    // ARGB32 has the same 32-bit pixel layout as RGB32, so it is read as it is; any other format
    // is converted.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    IndexedImage indexed;
    indexed.Width = rgb.width();
    indexed.Height = rgb.height();
    indexed.Pixels.resize(static_cast<std::size_t>(indexed.Width) * static_cast<std::size_t>(indexed.Height));
    // A drawing is long runs of one colour: a pixel like the one before it
    // needs no search of the palette.
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool any = false;
    uint8_t* out = indexed.Pixels.data();
    for (int y = 0; y < indexed.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < indexed.Width; ++x) {
            // The alpha byte is dropped, so two pixels that differ only in alpha share one palette
            // entry.
            const uint32_t colour = row[x] & 0xffffffu;
            // `any` forces a lookup for the first pixel: a first pixel of colour 0 would otherwise
            // match `last` and get index 0 while the palette is still empty.
            if (colour != last || !any) {
                const auto found = std::find(indexed.Palette.begin(), indexed.Palette.end(), colour);
                const auto index = static_cast<std::size_t>(found - indexed.Palette.begin());
                if (found == indexed.Palette.end()) {
                    // When the colour is not found, `index` equals the palette's size, so a full
                    // palette plus one new colour means failure.
                    if (index == IndexedImage::MaxColours)
                        return std::nullopt;
                    indexed.Palette.push_back(colour);
                }
                last = colour;
                lastIndex = static_cast<uint8_t>(index);
                any = true;
            }
            *out++ = lastIndex;
        }
    }
    return indexed;
}
