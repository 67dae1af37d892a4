// Draws every frame of the desk's 56 asset boxes, packs each box and writes the catalogue records.
// The same sources give the same bytes: frames are drawn the same on any thread, entries are
// stored uncompressed in a fixed order with one fixed time, and each box is named by its digest.
//
//   qm_art --out <folder> --catalogue <header> --open-sans <folder> --cabin <Cabin-Bold font>
//          --scribble-font <font> [--jobs N]
#include "tools/art/Boxes.h"
#include "tools/common/TypefaceCopy.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

namespace
{
// Turns the box descriptions into files: parseArguments fills the options, and run loads the
// fonts, draws the frames on several threads, packs them and writes the boxes and the catalogue
// header. Boxes, drawn frames, archives and digests are held in parallel arrays that share the
// box's position as index. Drawing is the only threaded part, and its threads are joined before
// packing starts. The digests are complete before any box is written, because a box that shares
// another's file is checked against that box's digest.
struct Options
{
    juce::File out, catalogue, openSans, cabin, scribbleFont;
    // The library may report 0 when it cannot tell; run then uses one thread.
    int jobs = static_cast<int> (std::thread::hardware_concurrency());
};

// The position of a box in the list and of a frame in that box, which is also where the finished
// PNG goes.
struct Job
{
    size_t box, frame;
};

// Stops at the first pixel that is not fully opaque, so only opaque art is read to the end.
bool isOpaque (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0xff)
                return false;
    return true;
}

// Art opaque everywhere is written without an alpha channel: a quarter less to inflate when the
// editor decodes it, and the same pixels.
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    const auto opaque = image.hasAlphaChannel() && isOpaque (image);
    juce::PNGImageFormat().writeImageToStream (opaque ? image.convertedToFormat (juce::Image::RGB) : image,
                                               out);
    return bytes;
}

// A frame with a mask function gets its finished image from it at the wanted scale; the others are
// drawn through a canvas.
juce::MemoryBlock renderFrame (const art::FrameSpec& f)
{
    if (f.mask)
        return encodePng (f.mask (f.scale));
    // The image is in pixels but drawing is in the frame's own units: 89 x 29 at scale 2 gives 178
    // x 58 pixels, and the transform below enlarges what is drawn to match.
    juce::Image image (juce::Image::ARGB, f.width * f.scale, f.height * f.scale, true,
                       juce::SoftwareImageType());
    {
        // The inner block ends the graphics context before the image is read for encoding.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (static_cast<float> (f.scale)));
        art::Canvas canvas{image, g, static_cast<float> (f.scale), static_cast<float> (f.width),
                           static_cast<float> (f.height)};
        f.draw (canvas);
    }
    return encodePng (image);
}

// A file that already holds the text is not touched and keeps its modification time, so nothing
// that depends on it looks out of date. Otherwise missing folders are made first.
bool writeIfDifferent (const juce::File& file, const juce::String& text)
{
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return true;
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text);
}

// Returns the process's exit code: 0 when all is written, 1 at the first failure, which can leave
// boxes already written in place.
int run (const Options& options)
{
    juce::MemoryBlock scribbleFont, scribbleTypeface;
    if (!options.scribbleFont.loadFileAsData (scribbleFont) ||
        !art::loadFonts (options.openSans, options.cabin))
    {
        std::cerr << "cannot read the fonts\n";
        return 1;
    }
    {
        // The scribble font becomes a JUCE typeface limited to the interface's characters; a null
        // result means that it could not be converted.
        const auto copy = qmtools::copyFontAsCustomTypeface (scribbleFont, "Marker Felt Thin", false,
                                                             qmtools::interfaceCharacters());
        // The stream settles the block's final size when it is destroyed, so this scope has to end
        // before scribbleTypeface is used.
        juce::MemoryOutputStream out (scribbleTypeface, false);
        if (copy == nullptr || !copy->writeToStream (out))
        {
            std::cerr << "cannot convert " << options.scribbleFont.getFullPathName() << "\n";
            return 1;
        }
    }

    // The list must not change from here on: the jobs hold positions in it and the arrays below
    // are matched to it by index.
    const auto boxes = art::describeBoxes (scribbleTypeface);
    // Sized in full before the threads start. Each job then fills a slot of its own and no vector
    // grows meanwhile, so the workers need no lock.
    std::vector<std::vector<juce::MemoryBlock>> pngs (boxes.size());
    std::vector<Job> jobs;
    for (size_t b = 0; b < boxes.size(); ++b)
    {
        pngs[b].resize (boxes[b].frames.size());
        // A frame with sameAs set repeats another frame of its box and is not drawn. The frame it
        // names must be a drawn one, since the packing below follows the reference only once.
        for (size_t f = 0; f < boxes[b].frames.size(); ++f)
            if (boxes[b].frames[f].sameAs < 0)
                jobs.push_back ({b, f});
    }
    // The largest frames first, so no thread is left with a background at the end.
    std::stable_sort (jobs.begin(), jobs.end(),
                      [&boxes] (const Job& x, const Job& y)
                      {
                          // Compares pixel counts, so the scale counts twice: 200 x 100 at scale 2
                          // is 80000 pixels and goes before the same frame at scale 1 with 20000.
                          // The order affects only the timing, as results go to fixed slots.
                          const auto& a = boxes[x.box].frames[x.frame];
                          const auto& b = boxes[y.box].frames[y.frame];
                          return a.width * a.height * a.scale * a.scale >
                                 b.width * b.height * b.scale * b.scale;
                      });

    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < juce::jmax (1, options.jobs); ++t)
        workers.emplace_back (
            [&]
            {
                // The atomic counter hands each index to one worker. A worker stops when it draws
                // a number past the end, so an empty job list ends at once.
                for (size_t j; (j = next++) < jobs.size();)
                    pngs[jobs[j].box][jobs[j].frame] = renderFrame (boxes[jobs[j].box].frames[jobs[j].frame]);
            });
    // The PNGs may be read only after this, when no worker is writing them any more.
    for (auto& w : workers)
        w.join();

    // Given as local time, which is also how the archive stores it, so the machine's time zone
    // does not change the bytes.
    const juce::Time entryTime (2020, 0, 1, 12, 0, 0, 0, true);
    std::vector<juce::MemoryBlock> archives (boxes.size());
    std::vector<juce::String> digests (boxes.size());
    for (size_t b = 0; b < boxes.size(); ++b)
    {
        const auto& box = boxes[b];
        juce::ZipFile::Builder builder;
        for (size_t f = 0; f < box.frames.size(); ++f)
        {
            const auto& frame = box.frames[f];
            const auto& bytes = pngs[b][frame.sameAs < 0 ? f : static_cast<size_t> (frame.sameAs)];
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 0,
                              frame.name + "@" + juce::String (frame.scale) + "x.png", entryTime);
        }
        for (const auto& [name, bytes] : box.otherEntries)
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name, entryTime);
        juce::MemoryOutputStream archive;
        if (!builder.writeToStream (archive, nullptr))
            return 1;
        archives[b] = archive.getMemoryBlock();
        // Taken over the whole archive, so a change to any entry, name or order gives the box
        // another file name.
        digests[b] = juce::MD5 (archives[b]).toHexString();
    }

    // A box that shares another's file is listed under that box's folder, as it has no file of its
    // own.
    const auto folderOf = [] (const art::BoxSpec& box)
    { return juce::String (desk::getAssetBoxFolder (box.fileOf.value_or (box.id))); };
    // Splits the catalogue's path at its slashes and goes down one folder per part.
    const auto dirOf = [&options] (const juce::String& folder)
    {
        auto dir = options.out;
        for (const auto& part : juce::StringArray::fromTokens (folder, "/", ""))
            dir = dir.getChildFile (part);
        return dir;
    };
    juce::String records;
    juce::int64 total = 0;
    for (size_t b = 0; b < boxes.size(); ++b)
    {
        const auto& box = boxes[b];
        const auto& data = archives[b];
        const auto& md5 = digests[b];
        const auto ownFolder = juce::String (desk::getAssetBoxFolder (box.id));
        if (box.fileOf.has_value())
        {
            // The owner may come before or after this box in the list, as all digests are known by
            // now. Both archives must be identical, because the record pairs the owner's folder
            // with this box's digest.
            const auto owner =
                std::find_if (boxes.begin(), boxes.end(),
                              [&box] (const art::BoxSpec& other) { return other.id == *box.fileOf; });
            if (owner == boxes.end() || digests[static_cast<size_t> (owner - boxes.begin())] != md5)
            {
                std::cerr << ownFolder << " differs from the box whose file it names\n";
                return 1;
            }
            // A file of an older build in the entry's own folder would be installed with the rest.
            for (const auto& old : dirOf (ownFolder).findChildFiles (juce::File::findFiles, false, "*.box"))
                old.deleteFile();
            dirOf (ownFolder).deleteFile(); // only when empty
        }
        else
        {
            const auto dir = dirOf (ownFolder);
            if (!dir.createDirectory())
                return 1;
            // Only this build's box stays in the folder (an older one has another digest, so another name).
            for (const auto& old : dir.findChildFiles (juce::File::findFiles, false, "*.box"))
                if (old.getFileNameWithoutExtension() != md5)
                    old.deleteFile();
            const auto file = dir.getChildFile (md5 + ".box");
            // The name carries the digest, so a file with the right name and size is kept. One cut
            // short by an interrupted run has another size and is written again.
            if (!(file.existsAsFile() && file.getSize() == static_cast<juce::int64> (data.getSize())) &&
                !file.replaceWithData (data.getData(), data.getSize()))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            // Adds only boxes with a file of their own, so the total printed at the end is not
            // raised by shared ones, although the box count includes them.
            total += static_cast<juce::int64> (data.getSize());
        }
        // One line per box, shared ones included, with its place in the catalogue counted from 1.
        // The size lands in a 32-bit field of the generated struct.
        records << "    {\"" << folderOf (box) << "/" << md5 << ".box\", "
                << juce::String (static_cast<juce::int64> (data.getSize())) << ", \"" << md5 << "\"}, // "
                << static_cast<int> (b + 1) << "\n";
    }

    const juce::String header = "#pragma once\n"
                                "// Generated by the art generator (tools/art): the asset boxes the build "
                                "made, in catalogue order.\n\n"
                                "#include <cstdint>\n\n"
                                "namespace qm_generated\n{\n"
                                "struct AssetBoxRecord\n{\n    const char* relativePath;\n    std::int32_t "
                                "byteSize;\n    const char* md5Hex;\n};\n\n"
                                "constexpr AssetBoxRecord assetBoxRecords[] = {\n" +
                                records + "};\n} // namespace qm_generated\n";
    // The catalogue is optional: without --catalogue the boxes are still written and this step is
    // passed over.
    if (options.catalogue != juce::File() && !writeIfDifferent (options.catalogue, header))
    {
        std::cerr << "cannot write " << options.catalogue.getFullPathName() << "\n";
        return 1;
    }
    std::cout << boxes.size() << " asset boxes, " << total << " bytes\n";
    return 0;
}

// Takes flags and values in pairs and returns false on an unknown flag; a flag given twice keeps
// its last value.
bool parseArguments (const juce::StringArray& args, Options& options)
{
    // Stops before a last argument without a partner, which the test for an even count below then
    // refuses.
    for (int i = 0; i + 1 < args.size(); i += 2)
    {
        const auto& flag = args[i];
        const auto& value = args[i + 1];
        if (flag == "--out")
            options.out = juce::File (value);
        else if (flag == "--catalogue")
            options.catalogue = juce::File (value);
        else if (flag == "--open-sans")
            options.openSans = juce::File (value);
        else if (flag == "--cabin")
            options.cabin = juce::File (value);
        else if (flag == "--scribble-font")
            options.scribbleFont = juce::File (value);
        else if (flag == "--jobs")
            options.jobs = value.getIntValue();
        else
            return false;
    }
    // With no arguments the count is even, but the empty output path still fails. The fonts must
    // exist already, whereas the output folder is made when needed.
    return args.size() % 2 == 0 && options.out != juce::File() && options.openSans.isDirectory() &&
           options.cabin.existsAsFile() && options.scribbleFont.existsAsFile();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    // Read as UTF-8, so paths with letters beyond ASCII arrive intact.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    Options options;
    if (!parseArguments (args, options))
    {
        std::cerr << "usage: qm_art --out <folder> --catalogue <header> --open-sans <folder> --cabin <font>"
                     " --scribble-font <font> [--jobs N]\n";
        return 2;
    }
    // JUCE's graphics and font services have to be up for the whole of run, so this object lives
    // until its result is returned.
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return run (options);
}
