#pragma once

#include "framework/runtime/LambdaThread.h"
#include "framework/runtime/LambdaTimer.h"
#include "framework/runtime/ScaledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zq::box
{
/** An asset box: a ZIP archive of image frames ("<name>@<N>x.png"), an optional hit-test image
    ("_hit_test"), typefaces (".typeface") and drawings (".svg"); any entry may be enciphered
    (".rc4" after its name). Only the table of contents is read when the box is made; each frame
    is decoded on first request and kept until released. Frames whose name is all digits are the
    numbered frames, in ascending number with gaps closed.

    Threads: the message thread makes the box, asks for frames, preloads and releases. One
    "box preload" thread of its own may decode the numbered frames ahead of use; each frame slot
    has its own lock, so a request for a frame being decoded waits for it. The destructor stops
    that thread and joins it (no thread is ever killed). Not copyable. */
class Box
{
public:
    enum class PreloadFrames
    {
        immediately = 0,      // decode every numbered frame at once
        afterFirstRequest = 1 // start when the first numbered frame is asked for
    };

    /** Reads the archive's table of contents. A missing file, or one that is no readable ZIP
        archive, gives an empty box: no frames, no typefaces. */
    explicit Box (const juce::File& file);
    ~Box();

    Box (const Box&) = delete;
    Box& operator= (const Box&) = delete;

    const juce::File& getFile() const noexcept { return file; }

    /** The named frame, decoded on first use; the shared empty frame when absent. */
    const ScaledImage& getFrame (const juce::String& name);
    int getNumFrames() const noexcept { return static_cast<int> (numberedFrames.size()); }
    /** Numbered frame `index` (0 = lowest number); the shared empty frame out of range. */
    const ScaledImage& getNumberedFrame (int index);

    /** Named frames of a box being decoded ahead of use by one short-lived thread of the box,
        from the first name on. Waiting for them (wait, or the destructor) asks for each frame
        from the last name back: it decodes those the thread has not reached and sleeps on the
        slot of the one being decoded. Each frame is decoded under its slot's lock as by any
        request, so none is decoded twice, and a damaged one answers the empty frame as ever.
        Kept and waited for on one thread. */
    class FrameDecoding
    {
    public:
        FrameDecoding() = default;
        FrameDecoding (FrameDecoding&&) = default;
        FrameDecoding& operator= (FrameDecoding&&) = delete;
        ~FrameDecoding() { wait(); }

        /** Returns when every frame is decoded and every thread has ended. */
        void wait();

    private:
        friend class Box;
        Box* box = nullptr;
        std::vector<int> slotIndexes;
        std::thread helper;
    };

    /** Starts decoding the named frames that are not decoded yet; absent names are passed over. */
    [[nodiscard]] FrameDecoding startDecoding (const juce::StringArray& names);

    /** The first call starts preloading (when the box has numbered frames); later calls do
        nothing, whatever their mode. */
    void preloadFrames (PreloadFrames mode);

    const ScaledImage& getHitTestImage() const noexcept { return hitTestImage; }
    /** The hit-test image's fully opaque bounds in points; none without a hit-test image. */
    std::optional<juce::Rectangle<int>> getHitTestBounds();

    bool hasFrameSlots() const noexcept { return !slots.empty(); }
    /** The typeface of a ".typeface" entry (or font data of another ending), made on first use
        and shared; null when absent or unreadable. */
    juce::Typeface::Ptr getTypeface (const juce::String& name);

    /** Drops every decoded frame that nothing but this box holds, then stops the release timer. */
    void releaseUnusedFrames();
    LambdaTimer& getReleaseTimer() noexcept { return releaseTimer; }

    /** Frame names in name order, numbered ones included (checks and tools). */
    juce::StringArray getFrameNames() const;
    juce::StringArray getTypefaceNames() const;
    /** How many frame slots hold a decoded image now (any thread). */
    int getNumDecodedFrames() const;
    bool isNumberedFrameDecoded (int index) const;
    /** How many decodes this box has run so far, a frame decoded again after a release counting
        again (any thread). */
    int getNumDecodesRun() const noexcept { return decodesRun.load(); }

    /** The entry's name less a trailing ".rc4" (compared without regard to case). */
    juce::String getPlainEntryName (int entryIndex) const;
    /** The entry's bytes, deciphered when its name ends ".rc4"; empty when unreadable. */
    juce::MemoryBlock readEntry (int entryIndex) const;
    /** The slot's frame, decoded under the slot's lock when not decoded yet. Any thread. */
    const ScaledImage& decodeFrame (int slotIndex);

    /** The one empty frame every absent frame answers with. */
    static const ScaledImage& getEmptyFrame();

private:
    struct FrameSlot
    {
        int entryIndex = 0;
        int scale = 1;
        juce::String plainName;
        // Held across the decode: a second request sleeps until the frame is there, it never spins.
        mutable std::mutex lock;
        ScaledImage frame;
        bool decoded = false;
    };

    struct TypefaceEntry
    {
        int entryIndex = 0;
        bool made = false;
        juce::Typeface::Ptr typeface;
    };

    void runPreload_ (PreloadFrames mode);

    juce::File file;
    std::unique_ptr<juce::ZipFile> archive;
    std::vector<std::unique_ptr<FrameSlot>> slots;
    std::map<juce::String, int> frameNames;
    std::vector<int> numberedFrames;
    std::map<juce::String, TypefaceEntry> typefaces;
    std::map<juce::String, int> drawings;
    ScaledImage hitTestImage;
    std::optional<std::optional<juce::Rectangle<int>>> hitTestBounds;

    PreloadFrames preloadMode = PreloadFrames::afterFirstRequest;
    bool preloadRequested = false;
    std::atomic<bool> preloadReleased{false};
    std::atomic<int> decodesRun{0};
    std::unique_ptr<LambdaThread> preloadThread;
    LambdaTimer releaseTimer;
};
} // namespace zq::box
