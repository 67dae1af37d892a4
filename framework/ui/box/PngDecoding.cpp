#include "framework/ui/box/PngDecoding.h"

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <png.h>
#include <sys/mman.h>
#include <utility>
#include <vector>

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

// The common frame, eight-bit RGB or RGBA without interlace, palette or transparent colour, is
// inflated by libdeflate, about twice zlib's speed, and unfiltered here. Every other file, and any
// file this path finds damaged in any way, goes to libpng, so damaged bytes get libpng's answer.
std::uint32_t bigEndian32 (const png_byte* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
}

// What a frame needs only while it decodes, megabytes for a panel: mapped from the system and
// unmapped after, so that it goes back at once. From the heap, the preload threads' arenas kept it.
class Scratch
{
public:
    explicit Scratch (size_t n)
        : size_ (n)
    {
        if (n == 0)
            return;
        auto* p = mmap (nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data_ = p == MAP_FAILED ? nullptr : static_cast<png_byte*> (p);
    }
    ~Scratch()
    {
        if (data_ != nullptr)
            munmap (data_, size_);
    }
    Scratch (const Scratch&) = delete;
    Scratch& operator= (const Scratch&) = delete;
    png_byte* data() const { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    png_byte* data_ = nullptr;
};

struct PlainFrame
{
    std::uint32_t width = 0, height = 0;
    bool hasAlpha = false;
    // The image data chunks, in order, where they lie in the file.
    std::vector<std::pair<const png_byte*, size_t>> chunks;
    size_t compressedSize = 0;
};

bool readPlainFrame (const png_byte* data, size_t size, PlainFrame& frame)
{
    size_t at = 8;
    bool header = false, ended = false;
    while (!ended)
    {
        if (size - at < 12)
            return false;
        const auto length = bigEndian32 (data + at);
        if (length > size - at - 12)
            return false;
        const auto* type = data + at + 4;
        const auto* body = type + 4;
        if (libdeflate_crc32 (0, type, length + 4) != bigEndian32 (body + length))
            return false;
        if (std::memcmp (type, "IHDR", 4) == 0)
        {
            // Depth 8, colour type 2 or 6, compression 0, filter 0, no interlace.
            if (header || at != 8 || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            frame.width = bigEndian32 (body);
            frame.height = bigEndian32 (body + 4);
            frame.hasAlpha = body[9] == 6;
            if (frame.width == 0 || frame.height == 0 || frame.width > maximumSide ||
                frame.height > maximumSide)
                return false;
            header = true;
        }
        else if (!header)
            return false;
        else if (std::memcmp (type, "IDAT", 4) == 0)
        {
            frame.chunks.emplace_back (body, length);
            frame.compressedSize += length;
        }
        else if (std::memcmp (type, "IEND", 4) == 0)
            ended = true;
        else if ((type[0] & 0x20) == 0 || std::memcmp (type, "tRNS", 4) == 0)
            return false; // a critical chunk besides these, or a transparent colour: libpng's
        at += 12 + length;
    }
    return frame.compressedSize > 0;
}

inline png_byte paeth (int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    return static_cast<png_byte> (pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Undoes one row's filter in place, from the row above (zeros above the first).
bool unfilterRow (png_byte filter, png_byte* row, const png_byte* above, size_t rowBytes, size_t bpp)
{
    switch (filter)
    {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < rowBytes; ++i)
                row[i] = static_cast<png_byte> (row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<png_byte> (row[i] + above[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bpp; ++i)
                row[i] = static_cast<png_byte> (row[i] + (above[i] >> 1));
            for (size_t i = bpp; i < rowBytes; ++i)
                row[i] = static_cast<png_byte> (row[i] + ((row[i - bpp] + above[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < bpp; ++i)
                row[i] = static_cast<png_byte> (row[i] + above[i]);
            for (size_t i = bpp; i < rowBytes; ++i)
                row[i] = static_cast<png_byte> (row[i] + paeth (row[i - bpp], above[i], above[i - bpp]));
            return true;
        default:
            return false;
    }
}

// Rows in JUCE's order (blue first, alpha last), not yet premultiplied; null when the frame is
// not one for this path.
juce::Image decodePlainFrame (const png_byte* data, size_t size)
{
    PlainFrame frame;
    if (!readPlainFrame (data, size, frame))
        return {};
    const size_t bpp = frame.hasAlpha ? 4 : 3;
    const size_t rowBytes = frame.width * bpp;
    Scratch raw ((rowBytes + 1) * frame.height);
    if (raw.data() == nullptr)
        return {};
    struct Inflater
    {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Inflater()
        {
            if (d != nullptr)
                libdeflate_free_decompressor (d);
        }
    } inflater;
    // One chunk is inflated where it lies; several are joined first.
    const png_byte* compressed = frame.chunks.front().first;
    Scratch joined (frame.chunks.size() > 1 ? frame.compressedSize : 0);
    if (frame.chunks.size() > 1)
    {
        if (joined.data() == nullptr)
            return {};
        size_t at = 0;
        for (const auto& [bytes, length] : frame.chunks)
        {
            std::memcpy (joined.data() + at, bytes, length);
            at += length;
        }
        compressed = joined.data();
    }
    size_t produced = 0;
    if (inflater.d == nullptr ||
        libdeflate_zlib_decompress (inflater.d, compressed, frame.compressedSize, raw.data(), raw.size(),
                                    &produced) != LIBDEFLATE_SUCCESS ||
        produced != raw.size())
        return {};

    const auto width = static_cast<int> (frame.width), height = static_cast<int> (frame.height);
    juce::Image image (frame.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    if (pixels.data == nullptr)
        return {};
    const std::vector<png_byte> zeros (rowBytes);
    const png_byte* above = zeros.data();
    for (int y = 0; y < height; ++y)
    {
        auto* row = raw.data() + static_cast<size_t> (y) * (rowBytes + 1);
        if (!unfilterRow (row[0], row + 1, above, rowBytes, bpp))
            return {};
        above = row + 1;
        auto* out = pixels.getLinePointer (y);
        const auto* in = row + 1;
        for (int x = 0; x < width; ++x, in += bpp, out += pixels.pixelStride)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (bpp == 4)
                out[3] = in[3];
        }
    }
    return image;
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

// Rows as read, blue first, alpha straight: art saved with an alpha channel that is opaque
// everywhere is kept without one (JUCE then copies it onto the window's image where it would blend
// it, in three bytes a pixel, not four); other alpha is premultiplied, as JUCE draws it.
juce::Image finishFrame (juce::Image image, bool hasAlpha)
{
    bool opaque = false;
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        opaque = hasAlpha && isOpaque (pixels);
        if (hasAlpha && !opaque)
            premultiply (pixels);
    }
    if (opaque)
        image = withoutAlpha (image);
    if (image.isValid())
        image.getProperties()->set ("originalImageHadAlpha", hasAlpha);
    return image;
}

} // namespace

juce::Image decodePngWithLibpng (const void* data, size_t numBytes)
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
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const std::unique_ptr<png_bytep[]> rows (new (std::nothrow) png_bytep[header.height]);
        if (pixels.data == nullptr || rows == nullptr)
            return {};
        for (int y = 0; y < height; ++y)
            rows[static_cast<size_t> (y)] = pixels.getLinePointer (y);
        if (!readRows (png, info, rows.get()))
            return {};
    }
    return finishFrame (std::move (image), header.hasAlpha);
}

bool startsLikePng (const void* data, size_t numBytes)
{
    return data != nullptr && numBytes >= 4 &&
           std::memcmp (static_cast<const char*> (data) + 1, "PNG", 3) == 0;
}

juce::Image decodePng (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes < 8 || png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) != 0)
        return {};
    if (auto image = decodePlainFrame (static_cast<const png_byte*> (data), numBytes); image.isValid())
    {
        const auto hasAlpha = image.getFormat() == juce::Image::ARGB;
        return finishFrame (std::move (image), hasAlpha);
    }
    return decodePngWithLibpng (data, numBytes);
}
} // namespace zq::box
