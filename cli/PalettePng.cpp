#include "cli/PalettePng.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr int CompressionLevel = 1;

// Where libpng's bytes go. A failed append cannot unwind through libpng's C
// frames: it is noted, and the rest of the image is dropped.
struct PngOutput {
    std::string Bytes;
    bool OutOfMemory = false;
    std::array<char, 200> Error{}; // libpng's message, when it gave up
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (output->OutOfMemory)
        return;
    try {
        output->Bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        output->OutOfMemory = true;
    }
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message)
{
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::strncpy(output->Error.data(), message, output->Error.size() - 1);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The fewest bits a pixel that still name every colour of the palette: a
// plot's eight colours take four, and zlib then works through half the bytes.
int BitDepthFor(std::size_t colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// One row of indices, a byte each, packed `depth` bits a pixel as PNG has
// them: the first pixel in a byte's highest bits, the last byte padded.
void PackRow(const uint8_t* pixels, int width, int depth, uint8_t* packed)
{
    if (depth == 4) {
        int x = 0;
        for (; x + 1 < width; x += 2)
            *packed++ = static_cast<uint8_t>(pixels[x] << 4 | pixels[x + 1]);
        if (x < width)
            *packed = static_cast<uint8_t>(pixels[x] << 4);
        return;
    }
    const int perByte = 8 / depth;
    for (int x = 0; x < width; ++packed) {
        unsigned byte = 0;
        for (int k = 0; k < perByte; ++k, ++x)
            byte = byte << depth | (x < width ? pixels[x] : 0u);
        *packed = static_cast<uint8_t>(byte);
    }
}

// Between setjmp and libpng's longjmp back to it only plain data may live:
// the jump skips destructors. `packedRow` holds a row at `depth` bits a pixel.
bool WritePng(png_structp png, png_infop info, const IndexedImage& image, int depth, uint8_t* packedRow)
{
    std::array<png_color, IndexedImage::MaxColours> palette{};
    const std::size_t colours = image.Palette.size();
    for (std::size_t i = 0; i < colours; ++i) {
        const uint32_t rgb = image.Palette[i];
        palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
    }
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(colours));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, CompressionLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    const uint8_t* row = image.Pixels.data();
    for (int y = 0; y < image.Height; ++y, row += image.Width) {
        if (depth == 8) {
            png_write_row(png, row);
        } else {
            PackRow(row, image.Width, depth, packedRow);
            png_write_row(png, packedRow);
        }
    }
    png_write_end(png, nullptr);
    return true;
}

class PngWriteStruct {
public:
    explicit PngWriteStruct(PngOutput& output)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, Fail, IgnoreWarning))
    {
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_)
            throw std::bad_alloc();
        png_set_write_fn(png_, &output, AppendBytes, Flush);
    }
    ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

} // namespace

std::string EncodePalettePng(const IndexedImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Palette.empty()
        || image.Palette.size() > IndexedImage::MaxColours
        || image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        throw std::runtime_error("Cannot encode the PNG image: not a whole palette image");
    PngOutput output;
    // Room for the pixels once the run-length coding has shrunk them many times.
    output.Bytes.reserve(image.Pixels.size() / 16 + 1024);
    std::vector<uint8_t> packedRow(static_cast<std::size_t>(image.Width));
    {
        const PngWriteStruct png(output);
        if (!WritePng(png.Png(), png.Info(), image, BitDepthFor(image.Palette.size()), packedRow.data()))
            throw std::runtime_error(std::string("Cannot encode the PNG image: ") + output.Error.data());
    }
    if (output.OutOfMemory)
        throw std::bad_alloc();
    return std::move(output.Bytes);
}
