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
// libpng is asked for JUCE's own pixel layout (blue first; alpha last, when there is alpha), so rows
// are read straight into the image.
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
    header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || numTransparent != 0;
    png_set_bgr (png);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);
    return png_get_rowbytes (png, info) == header.width * (header.hasAlpha ? 4 : 3);
}

bool readRows (png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    png_read_image (png, rows);
    png_read_end (png, info);
    return true;
}

bool isOpaque (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = pixels.getLinePointer (y);
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (line + x * pixels.pixelStride)->getAlpha() != 0xff)
                return false;
    }
    return true;
}

juce::Image withoutAlpha (const juce::Image& image)
{
    juce::Image opaque (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (opaque, juce::Image::BitmapData::writeOnly);
    if (to.data == nullptr)
        return {};
    for (int y = 0; y < from.height; ++y)
    {
        const auto* source = from.getLinePointer (y);
        auto* destination = to.getLinePointer (y);
        for (int x = 0; x < from.width; ++x, source += from.pixelStride, destination += to.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (destination)
                ->set (*reinterpret_cast<const juce::PixelARGB*> (source));
    }
    return opaque;
}

void premultiply (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* line = pixels.getLinePointer (y);
        for (int x = 0; x < pixels.width; ++x)
            reinterpret_cast<juce::PixelARGB*> (line + x * pixels.pixelStride)->premultiply();
    }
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
    const auto width = static_cast<int> (header.width), height = static_cast<int> (header.height);
    // Not cleared: every row is written by the decoder.
    juce::Image image (header.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    bool opaque = false;
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const std::unique_ptr<png_bytep[]> rows (new (std::nothrow) png_bytep[header.height]);
        if (pixels.data == nullptr || rows == nullptr)
            return {};
        for (int y = 0; y < height; ++y)
            rows[static_cast<size_t> (y)] = pixels.getLinePointer (y);
        if (!readRows (png, info, rows.get()))
            return {};
        // Art saved with an alpha channel that is opaque everywhere is kept without one: JUCE then
        // copies it onto the window's image where it would blend it, in three bytes a pixel, not four.
        opaque = header.hasAlpha && isOpaque (pixels);
        if (header.hasAlpha && !opaque)
            premultiply (pixels);
    }
    if (opaque)
        image = withoutAlpha (image);
    if (image.isValid())
        image.getProperties()->set ("originalImageHadAlpha", header.hasAlpha);
    return image;
}
} // namespace zq::box
