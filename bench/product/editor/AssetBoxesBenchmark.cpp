// The built asset boxes: their size on disk, the asset check over them (files in the page
// cache), the memory of every decoded frame the editor shows, one needle frame drawn at 1x, one
// step of a reel redrawn, and destroying a box while its preload thread decodes.
#include "framework/ui/box/PngDecoding.h"
#include "framework/ui/box/SpriteComponent.h"
#include "product/editor/AssetCatalogue.h"
#include "product/editor/EditorAssetCheck.h"
#include "product/editor/PanelLayout.h"

#include <juce_cryptography/juce_cryptography.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace
{
juce::File assetFolder()
{
    return juce::File (QM_BENCH_ASSET_BOX_DIR);
}

juce::File boxFile (desk::AssetBox id)
{
    return assetFolder().getChildFile (desk::getAssetBoxInfo (id)->relativePath);
}

double megabytes (double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Reads every box once so that the measurement finds the files in the page cache.
double readAllBoxes()
{
    double total = 0;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        juce::MemoryBlock bytes;
        boxFile (static_cast<desk::AssetBox> (i)).loadFileAsData (bytes);
        total += static_cast<double> (bytes.getSize());
    }
    return total;
}

// The first check of the process: every box hashed (later checks answer from the cache).
void CheckAssets (benchmark::State& state)
{
    const auto diskBytes = readAllBoxes();
    zq::box::setBoxDirectory (assetFolder());
    bool valid = false;
    for (auto _ : state)
        valid = EditorAssetCheck::checkAssets();
    state.counters["disk_MB"] = megabytes (diskBytes);
    if (!valid)
        state.SkipWithError ("the built boxes did not pass the check");
}
BENCHMARK (CheckAssets)->Iterations (1)->Unit (benchmark::kMillisecond);

// What that check costs every time: the digests of all 56 files.
void DigestAllBoxes (benchmark::State& state)
{
    const auto diskBytes = readAllBoxes();
    for (auto _ : state)
        for (int i = 0; i < desk::numAssetBoxes; ++i)
            benchmark::DoNotOptimize (juce::MD5 (boxFile (static_cast<desk::AssetBox> (i))).toHexString());
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations() * static_cast<int64_t> (diskBytes)));
}
BENCHMARK (DigestAllBoxes)->Unit (benchmark::kMillisecond);

// Every frame of every box decoded, as after each console has been shown once.
void DecodedMemory (benchmark::State& state)
{
    double bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (int i = 0; i < desk::numAssetBoxes; ++i)
        {
            zq::box::Box box (boxFile (static_cast<desk::AssetBox> (i)));
            for (const auto& name : box.getFrameNames())
            {
                const auto& image = box.getFrame (name).getImage();
                bytes += static_cast<double> (image.getWidth()) * image.getHeight() * 4;
            }
        }
    }
    state.counters["decoded_MB"] = megabytes (bytes);
}
BENCHMARK (DecodedMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

// What the editor's construction decodes first: the four panel backgrounds, the largest frames.
void DecodeBackgrounds (benchmark::State& state)
{
    const auto file = boxFile (desk::AssetBox::bg);
    double pixels = 0;
    for (auto _ : state)
    {
        zq::box::Box box (file);
        pixels = 0;
        for (const auto& name : box.getFrameNames())
        {
            const auto& image = box.getFrame (name).getImage();
            pixels += static_cast<double> (image.getWidth()) * image.getHeight();
        }
    }
    state.counters["Mpixels"] = pixels / 1.0e6;
}
BENCHMARK (DecodeBackgrounds)->Unit (benchmark::kMillisecond);

// The same four frames through libpng alone, the general path, beside the one the box takes.
void DecodeBackgroundsWithLibpng (benchmark::State& state)
{
    zq::box::Box box (boxFile (desk::AssetBox::bg));
    std::vector<juce::MemoryBlock> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back (box.readEntry (i));
    for (auto _ : state)
        for (const auto& bytes : entries)
            benchmark::DoNotOptimize (zq::box::decodePngWithLibpng (bytes.getData(), bytes.getSize()));
}
BENCHMARK (DecodeBackgroundsWithLibpng)->Unit (benchmark::kMillisecond);

void DrawNeedleFrame (benchmark::State& state)
{
    zq::box::Box box (boxFile (desk::AssetBox::s4000MeterNeedle));
    const auto frame = box.getNumberedFrame (191);
    juce::Image face (juce::Image::ARGB, 140, 76, true);
    juce::Graphics g (face);
    for (auto _ : state)
    {
        frame.drawAt (g, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (DrawNeedleFrame)->Unit (benchmark::kMicrosecond);

// One step of the left reel as the window draws it: the area cleared, the tape panel's art and
// the reel's new frame drawn into it. Argument 0 redraws the whole sprite, 1 only the points in
// which the two frames differ (what the sprite asks for).
void ReelStep (benchmark::State& state)
{
    struct Panel : juce::Component
    {
        zq::ScaledImage art;
        void paint (juce::Graphics& g) override { art.drawAt (g, 0, 0); }
    };
    zq::box::Box bg (boxFile (desk::AssetBox::bg));
    zq::box::Box reel (boxFile (desk::AssetBox::tapeWheelsLeft));
    Panel panel;
    panel.art = bg.getFrame ("tape");
    panel.setOpaque (true);
    panel.setSize (598, 520);
    zq::box::SpriteComponent sprite (reel);
    sprite.setBounds (0, 20, 304, 199);
    panel.addAndMakeVisible (sprite);
    for (int i = 0; i < reel.getNumFrames(); ++i)
        reel.getNumberedFrame (i);
    juce::Image window (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (int draw = 0; draw < 2; ++draw) // the second draw is from the art's copy, as on screen
    {
        juce::Graphics g (window);
        panel.paintEntireComponent (g, true);
    }
    const auto changedOnly = state.range (0) == 1;
    double pixels = 0;
    for (auto _ : state)
    {
        const auto from = sprite.getCurrentFrame(), to = (from + 1) % sprite.getNumFrames();
        const auto area =
            (changedOnly ? sprite.getChangedArea (from, to) : sprite.getLocalBounds()) + sprite.getPosition();
        sprite.setFrame (to);
        window.clear (area);
        juce::Graphics g (window);
        g.reduceClipRegion (area);
        panel.paintEntireComponent (g, true);
        pixels += area.getWidth() * area.getHeight();
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = pixels / static_cast<double> (state.iterations());
}
BENCHMARK (ReelStep)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// A needle on a moving level: each change from a frame goes to another frame than the last, so
// its changed area is found anew, by comparing the two frames.
void NeedleChangedArea (benchmark::State& state)
{
    zq::box::Box needle (boxFile (desk::AssetBox::s4000MeterNeedle));
    for (int i = 0; i < needle.getNumFrames(); ++i)
        needle.getNumberedFrame (i);
    zq::box::SpriteComponent sprite (needle);
    int from = 36, step = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (sprite.getChangedArea (from, from + step));
        from = from + step < 250 ? from + step : 36;
        step = step % 5 + 1;
    }
}
BENCHMARK (NeedleChangedArea)->Unit (benchmark::kMicrosecond);

// The destructor asks the preload thread to stop, which it does before its next frame.
void DestroyWhilePreloading (benchmark::State& state)
{
    const auto file = boxFile (desk::AssetBox::tapeRecLevel);
    for (auto _ : state)
    {
        auto box = std::make_unique<zq::box::Box> (file);
        box->preloadFrames (zq::box::Box::PreloadFrames::immediately);
        while (!box->isNumberedFrameDecoded (0))
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        box.reset();
        state.SetIterationTime (
            std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK (DestroyWhilePreloading)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace
