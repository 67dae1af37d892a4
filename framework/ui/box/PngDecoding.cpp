#include "framework/ui/box/PngDecoding.h"

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <png.h>

namespace zq::box
{
namespace
{
// Far beyond any interface frame; keeps a damaged or hostile header from asking for gigabytes.
constexpr png_uint_32 maximumSide = 16384;

struct ByteSource
{
    const png_byte* data;
    size_t size;
    size_t position;
};

void readBytes (png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<ByteSource*> (png_get_io_ptr (png));
    if (length > source->size - source->position)
        png_error (png, "truncated");
    std::memcpy (out, source->data + source->position, length);
    source->position += length;
}

// libpng requires that an error handler never returns: this one leaves through the jump buffer of
// the reading step that is running.
[[noreturn]] void leaveOnError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignoreWarning (png_structp, png_const_charp) {}

struct ReadStruct
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~ReadStruct()
    {
        if (png != nullptr)
            png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

struct Header
{
    png_uint_32 width = 0, height = 0;
    bool hasAlpha = false;
};

// The two reading steps hold nothing with a destructor: a longjmp out of libpng skips destructors.
bool readHeader (png_structp png, png_infop info, Header& header)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    png_read_info (png, info);
    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &header.width, &header.height, &bitDepth, &colourType, nullptr, nullptr,
                  nullptr);
    if (bitDepth == 16)
        png_set_strip_16 (png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand (png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    png_bytep transparentAlpha = nullptr;
    png_color_16p transparentColour = nullptr;
    int numTransparent = 0;
    png_get_tRNS (png, info, &transparentAlpha, &numTransparent, &transparentColour);
    if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);
    header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || numTransparent != 0;
    return png_get_rowbytes (png, info) == header.width * 4;
}

bool readRows (png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    png_read_image (png, rows);
    png_read_end (png, info);
    return true;
}

juce::Image imageFromRows (const Header& header, const png_bytep* rows)
{
    const auto width = static_cast<int> (header.width), height = static_cast<int> (header.height);
    // Art saved with an alpha channel that is opaque everywhere is kept without one: JUCE then
    // copies it onto the window's image where it would blend it, in three bytes a pixel, not four.
    auto opaque = true;
    for (int y = 0; y < height && opaque && header.hasAlpha; ++y)
        for (int x = 0; x < width && opaque; ++x)
            opaque = rows[y][4 * x + 3] == 0xff;
    const auto hasAlpha = header.hasAlpha && !opaque;
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, hasAlpha);
    image.getProperties()->set ("originalImageHadAlpha", header.hasAlpha);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* source = rows[y];
        auto* destination = pixels.getLinePointer (y);
        for (int x = 0; x < width; ++x, source += 4, destination += pixels.pixelStride)
        {
            if (hasAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (destination);
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                pixel->premultiply();
            }
            else
                reinterpret_cast<juce::PixelRGB*> (destination)->setARGB (0, source[0], source[1], source[2]);
        }
    }
    return image;
}
} // namespace

bool startsLikePng (const void* data, size_t numBytes)
{
    return data != nullptr && numBytes >= 4 &&
           std::memcmp (static_cast<const char*> (data) + 1, "PNG", 3) == 0;
}

juce::Image decodePng (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes < 8 || png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) != 0)
        return {};
    ReadStruct read;
    read.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);
    if (read.png == nullptr)
        return {};
    read.info = png_create_info_struct (read.png);
    if (read.info == nullptr)
        return {};
    auto* const png = read.png;
    auto* const info = read.info;

    png_set_user_limits (png, maximumSide, maximumSide);
    ByteSource source{static_cast<const png_byte*> (data), numBytes, 0};
    png_set_read_fn (png, &source, readBytes);

    Header header;
    if (!readHeader (png, info, header) || header.width == 0 || header.height == 0)
        return {};
    const auto rowBytes = static_cast<size_t> (header.width) * 4;
    const std::unique_ptr<png_byte[]> buffer (new (std::nothrow) png_byte[rowBytes * header.height]);
    const std::unique_ptr<png_bytep[]> rows (new (std::nothrow) png_bytep[header.height]);
    if (buffer == nullptr || rows == nullptr)
        return {};
    for (size_t y = 0; y < header.height; ++y)
        rows[y] = buffer.get() + rowBytes * y;
    if (!readRows (png, info, rows.get()))
        return {};
    return imageFromRows (header, rows.get());
}
} // namespace zq::box
