/*
 * Indexes a ZIP archive by entry name and turns its entries into images and typefaces when they
 * are asked for. The constructor builds the slot list and the name maps, which stay unchanged
 * afterwards, so several threads can look up slots without a common lock. Named, numbered,
 * preloaded and batch requests all end in decodeFrame, which reads the entry, deciphers it if
 * needed, and stores the result under that slot's own lock. A release empties slots whose image is
 * held nowhere else, and the next request decodes them again. Helper threads work on the box's own
 * data, so they must end before the box does.
 */
#include "framework/ui/box/Box.h"

#include "framework/runtime/FontData.h"
#include "framework/runtime/StreamCipher.h"
#include "framework/ui/box/BoxFiles.h"
#include "framework/ui/box/PngDecoding.h"

#include <algorithm>
#include <system_error>

namespace zq::box
{
namespace
{
// Larger entries are not ours: a box frame is at most a few megabytes.
constexpr juce::int64 maximumEntrySize = 64 * 1024 * 1024;

bool endsWithIgnoringCase (const juce::String& text, const char* ending)
{
    return text.endsWithIgnoreCase (ending);
}

bool isAllDigits (const juce::String& text)
{
    // The emptiness test is needed because containsOnly is true for an empty string: an entry
    // called ".png" would otherwise count as a numbered frame.
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

// A serialised custom typeface is read by JUCE without bounds: counts taken from damaged bytes
// would make it add glyphs for ever. The structure is walked here first.
bool isReadableSerialisedTypeface (const juce::MemoryBlock& bytes)
{
    // The bytes are unpacked into a separate block, so the caller's data stays as it was for the
    // real reading later.
    juce::MemoryInputStream compressed (bytes, false);
    juce::GZIPDecompressorInputStream unzipped (compressed);
    juce::MemoryBlock plain;
    {
        juce::MemoryOutputStream out (plain, false);
        constexpr juce::int64 limit = 16 * 1024 * 1024;
        char buffer[8192];
        for (;;)
        {
            const auto n = unzipped.read (buffer, sizeof (buffer));
            if (n <= 0)
                break;
            out.write (buffer, static_cast<size_t> (n));
            // Tested after every chunk of at most 8192 bytes, so a small entry that unpacks to a
            // huge size is given up just past 16 MB instead of filling memory.
            if (out.getDataSize() > static_cast<size_t> (limit))
                return false;
        }
    }
    juce::MemoryInputStream in (plain, false);
    const auto remaining = [&in] { return in.getTotalLength() - in.getPosition(); };
    const auto readChar = [&in]
    {
        const auto n = static_cast<juce::uint32> (static_cast<juce::uint16> (in.readShort()));
        // A value in the surrogate range is half of a UTF-16 pair, so its second half is consumed
        // too. Without this, every later field would be read two bytes off.
        if (n >= 0xd800 && n <= 0xdfff)
            in.readShort();
    };

    // An empty name alone is accepted; an empty name with nothing behind it means there was no
    // usable data.
    if (in.readString().isEmpty() && in.isExhausted())
        return false;
    in.readBool();
    in.readBool();
    in.readFloat();
    readChar();
    const auto numChars = in.readInt();
    // A glyph takes at least 7 bytes: 2 for the character, 4 for the width and 1 for the path's
    // end mark. With 70 bytes left, a count of 11 is therefore refused before the loop starts.
    if (numChars < 0 || numChars > remaining() / 7)
        return false;
    for (int i = 0; i < numChars; ++i)
    {
        readChar();
        in.readFloat();
        for (bool ended = false; !ended;)
        {
            // Each round either consumes a byte or returns, so a path without its end mark runs
            // into the end of the data and cannot loop for ever.
            if (in.isExhausted())
                return false;
            // Path commands are skipped by the size of their coordinates, at 8 bytes a point: one
            // point for a move or line, two for a quadratic curve, three for a cubic. The commands
            // 'c', 'n' and 'z' carry no data, and an unknown letter means the walk has lost its
            // place.
            switch (in.readByte())
            {
                case 'm':
                case 'l':
                    in.skipNextBytes (8);
                    break;
                case 'q':
                    in.skipNextBytes (16);
                    break;
                case 'b':
                    in.skipNextBytes (24);
                    break;
                case 'c':
                case 'n':
                case 'z':
                    break;
                case 'e':
                    ended = true;
                    break;
                default:
                    return false;
            }
        }
    }
    if (remaining() < 4)
        return false;
    const auto numKerningPairs = in.readInt();
    // A kerning pair takes 8 bytes, two characters and a float, so the count is held against what
    // is left in the same way as the glyph count.
    return numKerningPairs >= 0 && numKerningPairs <= remaining() / 8;
}
} // namespace

const ScaledImage& Box::getEmptyFrame()
{
    // One object for the whole program, so references to it stay valid after any box is gone.
    static const ScaledImage empty;
    return empty;
}

Box::Box (const juce::File& boxFile)
    : file (boxFile)
{
    // Without a file, `archive` stays null and the maps stay empty; the lookups then answer with
    // empty results and need no special case.
    if (file != juce::File() && file.existsAsFile())
    {
        archive = std::make_unique<juce::ZipFile> (file);
        // Keyed by value so that the frames come out in numeric order: entries "10", "2" and "7"
        // become indexes 2, 0 and 1, where sorting by text would put "10" first.
        std::map<juce::int64, int> numbers;
        for (int i = 0; i < archive->getNumEntries(); ++i)
        {
            const auto plain = getPlainEntryName (i);
            if (endsWithIgnoringCase (plain, ".png"))
            {
                auto slot = std::make_unique<FrameSlot>();
                slot->entryIndex = i;
                slot->plainName = plain;
                // A name without a density draws pixel for point.
                slot->scale = juce::jmax (1, getImageScaleFromName (plain));
                auto name = plain.upToLastOccurrenceOf (".", false, false);
                if (name.containsChar ('@'))
                    name = name.upToLastOccurrenceOf ("@", false, false);
                const auto index = static_cast<int> (slots.size());
                slots.push_back (std::move (slot));
                // Of two entries with the same name the later one wins here, while for typefaces
                // and drawings emplace keeps the first. "7" and "007" are separate names but one
                // number, so only the later of them becomes a numbered frame.
                frameNames[name] = index;
                if (isAllDigits (name))
                    numbers[name.getLargeIntValue()] = index;
            }
            else if (endsWithIgnoringCase (plain, ".typeface"))
                typefaces.emplace (plain.upToLastOccurrenceOf (".", false, false),
                                   TypefaceEntry{i, false, nullptr});
            else if (endsWithIgnoringCase (plain, ".svg"))
                drawings.emplace (plain.upToLastOccurrenceOf (".", false, false), i);
        }
        for (const auto& [number, index] : numbers)
            numberedFrames.push_back (index);
    }

    // The timer fires on the message thread: its function is put in place under its lock.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // Off the message thread, the lock waits until the message thread gives way. The message
    // thread must therefore not be waiting for this constructor at that moment.
    if (messageManager != nullptr && !messageManager->isThisTheMessageThread())
    {
        const juce::MessageManagerLock lock;
        releaseTimer.function = [this] { releaseUnusedFrames(); };
    }
    else
        releaseTimer.function = [this] { releaseUnusedFrames(); };

    // This has to come after the index is built, since getFrame looks the name up there. It is the
    // one frame decoded during construction, if the archive has it.
    hitTestImage = getFrame ("_hit_test");
}

Box::~Box()
{
    if (preloadThread != nullptr)
    {
        // The thread checks for a stop before every frame, so it ends within one decode. The box's
        // data must outlive it: should a decode take longer than the second, keep waiting.
        if (!stopThreadCleanly (*preloadThread, 1000))
            preloadThread->waitForThreadToExit (-1);
    }
    // The timer's function works on the slots, so it must not fire once they are being destroyed.
    releaseTimer.stopTimer();
}

juce::String Box::getPlainEntryName (int entryIndex) const
{
    if (archive == nullptr)
        return {};
    const auto* entry = archive->getEntry (entryIndex);
    if (entry == nullptr)
        return {};
    const auto& name = entry->filename;
    return endsWithIgnoringCase (name, ".rc4") ? name.dropLastCharacters (4) : name;
}

juce::MemoryBlock Box::readEntry (int entryIndex) const
{
    juce::MemoryBlock bytes;
    if (archive == nullptr)
        return bytes;
    const auto* entry = archive->getEntry (entryIndex);
    if (entry == nullptr || entry->uncompressedSize > maximumEntrySize)
        return bytes;
    // Every read opens its own stream on the file, so the preload thread and the message thread
    // may read at once.
    std::unique_ptr<juce::InputStream> stream (archive->createStreamForEntry (entryIndex));
    if (stream == nullptr)
        return bytes;
    // The limit is given again for the read itself, because the size checked above is only what
    // the archive's directory claims.
    stream->readIntoMemoryBlock (bytes, maximumEntrySize);
    if (endsWithIgnoringCase (entry->filename, ".rc4") && bytes.getSize() > 0)
    {
        // A cipher of its own for every read: its state moves on with each byte, so one shared
        // between entries or threads would produce garbage.
        StreamCipher cipher;
        cipher.setKey (getAssetBoxKey(), assetBoxKeyLength, 0);
        cipher.process (bytes.getData(), bytes.getSize());
    }
    return bytes;
}

const ScaledImage& Box::decodeFrame (int slotIndex)
{
    if (slotIndex < 0 || slotIndex >= static_cast<int> (slots.size()))
        return getEmptyFrame();
    auto& slot = *slots[static_cast<size_t> (slotIndex)];
    // Held until the return, so a second caller for the same slot sleeps through the decode and
    // then finds `decoded` set. Other slots stay free, which lets different frames decode in
    // parallel.
    const std::lock_guard<std::mutex> lock (slot.lock);
    if (!slot.decoded)
    {
        const auto bytes = readEntry (slot.entryIndex);
        ScaledImage frame;
        // PNG goes through our own reader: JUCE's crashes on damaged chunks (PngDecoding.h).
        if (startsLikePng (bytes.getData(), bytes.getSize()))
            frame = ScaledImage (decodePng (bytes.getData(), bytes.getSize()), slot.scale);
        else if (bytes.getSize() > 0)
        {
            juce::MemoryInputStream in (bytes, false);
            frame = ScaledImage::fromStream (in, slot.scale);
        }
        if (frame.isValid())
        {
            auto image = frame.getImage();
            if (auto* properties = image.getProperties())
                properties->set ("file_name", slot.plainName);
        }
        // An unreadable entry counts as decoded too: it answers the empty record from now on.
        slot.frame = frame;
        slot.decoded = true;
        ++decodesRun;
    }
    // The reference points into the slot, which lives as long as the box, but a release may empty
    // it. Whoever needs the image for longer must keep a copy.
    return slot.frame;
}

Box::FrameDecoding Box::startDecoding (const juce::StringArray& names)
{
    FrameDecoding decoding;
    decoding.box = this;
    for (const auto& name : names)
    {
        const auto found = frameNames.find (name);
        auto& pending = decoding.slotIndexes;
        // Absent names and repeated ones are dropped, so each slot is listed once.
        if (found == frameNames.end() ||
            std::find (pending.begin(), pending.end(), found->second) != pending.end())
            continue;
        auto& slot = *slots[static_cast<size_t> (found->second)];
        const std::lock_guard<std::mutex> lock (slot.lock);
        // Taking the lock may wait for a decode that is already running on the preload thread;
        // that frame then counts as done and is left out.
        if (!slot.decoded)
            pending.push_back (found->second);
    }
    if (decoding.slotIndexes.empty())
        return decoding;
    // One thread for the box takes the frames from the front; the waiting thread takes them from
    // the back, so two cores share the work and they meet in the middle.
    try
    {
        decoding.helper = std::thread (
            [this, slotIndexes = decoding.slotIndexes]
            {
                for (const auto slotIndex : slotIndexes)
                    decodeFrame (slotIndex);
            });
    }
    catch (const std::system_error&)
    {
        // no thread to be had: the wait decodes them all on its own thread
    }
    return decoding;
}

void Box::FrameDecoding::wait()
{
    // With slots 3, 5 and 8 pending, the helper begins at 3 and this thread at 8. If both reach 5,
    // one decodes it while the other sleeps on its lock and then finds it done.
    if (box != nullptr)
        for (auto slotIndex = slotIndexes.rbegin(); slotIndex != slotIndexes.rend(); ++slotIndex)
            box->decodeFrame (*slotIndex);
    // An emptied list and a joined thread make a second call harmless, such as the destructor's
    // after an explicit wait.
    slotIndexes.clear();
    if (helper.joinable())
        helper.join();
}

const ScaledImage& Box::getFrame (const juce::String& name)
{
    const auto found = frameNames.find (name);
    return found == frameNames.end() ? getEmptyFrame() : decodeFrame (found->second);
}

const ScaledImage& Box::getNumberedFrame (int index)
{
    // The cast turns a negative index into a very large number, so a single comparison covers both
    // ends of the range.
    if (static_cast<unsigned> (index) >= numberedFrames.size())
        return getEmptyFrame();
    const auto& frame = decodeFrame (numberedFrames[static_cast<size_t> (index)]);
    if (preloadRequested && preloadMode == PreloadFrames::afterFirstRequest && !preloadReleased.load())
    {
        // The flag is set before the wake-up, because the preload thread tests it again on waking
        // and would go back to sleep if it were still false. Requests made before preloadFrames do
        // not count as the first one.
        preloadReleased = true;
        if (preloadThread != nullptr)
            preloadThread->notify();
    }
    return frame;
}

void Box::preloadFrames (PreloadFrames mode)
{
    if (preloadRequested)
        return;
    preloadMode = mode;
    // Set even when the box has no numbered frames, so the first call settles the matter for good.
    preloadRequested = true;
    if (mode == PreloadFrames::immediately)
        preloadReleased = true;
    if (numberedFrames.empty())
        return;
    preloadThread = std::make_unique<LambdaThread> ("box preload");
    preloadThread->startWith ([this, mode] { runPreload_ (mode); });
}

void Box::runPreload_ (PreloadFrames mode)
{
    auto* thread = juce::Thread::getCurrentThread();
    if (thread == nullptr)
        return;
    // A wake-up given before the wait starts is kept by the thread's event, so none is lost.
    if (mode == PreloadFrames::afterFirstRequest)
        while (!preloadReleased.load() && !thread->threadShouldExit())
            thread->wait (-1);
    // Frames already decoded on request cost only a brief lock here, since decodeFrame returns
    // them as they are.
    for (const auto slotIndex : numberedFrames)
    {
        if (thread->threadShouldExit())
            return;
        decodeFrame (slotIndex);
        juce::Thread::yield();
    }
}

std::optional<juce::Rectangle<int>> Box::getHitTestBounds()
{
    // The outer optional tells whether the answer has been worked out, the inner one whether there
    // are any bounds. A box without a hit-test image thus remembers "none" and does not ask again.
    if (!hitTestBounds.has_value())
        hitTestBounds = hitTestImage.isValid()
                            ? std::optional<juce::Rectangle<int>> (hitTestImage.getOpaqueBounds())
                            : std::nullopt;
    return *hitTestBounds;
}

juce::Typeface::Ptr Box::getTypeface (const juce::String& name)
{
    const auto found = typefaces.find (name);
    if (found == typefaces.end())
        return nullptr;
    auto& entry = found->second;
    if (!entry.made)
    {
        // Marked before the attempt, so an unreadable entry is tried once and answers null from
        // then on.
        entry.made = true;
        const auto bytes = readEntry (entry.entryIndex);
        if (getPlainEntryName (entry.entryIndex).endsWithIgnoreCase (".typeface"))
        {
            if (isReadableSerialisedTypeface (bytes))
            {
                juce::MemoryInputStream in (bytes, false);
                entry.typeface = new juce::CustomTypeface (in);
            }
        }
        else if (bytes.getSize() > 0)
            entry.typeface = createTypefaceFromFontData (bytes.getData(), bytes.getSize());
    }
    return entry.typeface;
}

void Box::releaseUnusedFrames()
{
    for (auto& slot : slots)
    {
        const std::lock_guard<std::mutex> lock (slot->lock);
        // A count of one means that only the slot holds the image. Unreadable frames are not valid
        // and stay marked as decoded, so a release does not cause them to be tried again.
        if (slot->decoded && slot->frame.isValid() && slot->frame.getImage().getReferenceCount() == 1)
        {
            slot->frame = ScaledImage();
            slot->decoded = false;
        }
    }
    releaseTimer.stopTimer();
}

juce::StringArray Box::getFrameNames() const
{
    juce::StringArray names;
    for (const auto& [name, index] : frameNames)
        names.add (name);
    return names;
}

juce::StringArray Box::getTypefaceNames() const
{
    juce::StringArray names;
    for (const auto& [name, entry] : typefaces)
        names.add (name);
    return names;
}

int Box::getNumDecodedFrames() const
{
    int count = 0;
    for (const auto& slot : slots)
    {
        const std::lock_guard<std::mutex> lock (slot->lock);
        // Counts images actually held, so a slot whose entry proved unreadable is left out,
        // although isNumberedFrameDecoded answers true for it.
        count += slot->decoded && slot->frame.isValid() ? 1 : 0;
    }
    return count;
}

bool Box::isNumberedFrameDecoded (int index) const
{
    if (static_cast<unsigned> (index) >= numberedFrames.size())
        return false;
    const auto& slot = *slots[static_cast<size_t> (numberedFrames[static_cast<size_t> (index)])];
    const std::lock_guard<std::mutex> lock (slot.lock);
    return slot.decoded;
}
} // namespace zq::box
