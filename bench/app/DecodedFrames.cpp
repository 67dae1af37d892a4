// The memory the decoded frames of every catalogued asset box below a folder take, as the boxes
// keep them until exit: the "decoded frames" half of measure-startup's memory split. Counted per
// catalogue entry, as the editor opens them: two entries over one file are two boxes.
//
//   qm_decoded_frames <assets_box folder>
#include "framework/ui/box/Box.h"
#include "product/editor/AssetCatalogue.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <assets_box folder>\n", argv[0]);
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::int64 withAlpha = 0, opaque = 0;
    int frames = 0;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto* info = desk::getAssetBoxInfo (static_cast<desk::AssetBox> (i));
        zq::box::Box box (juce::File (argv[1]).getChildFile (info->relativePath));
        for (const auto& name : box.getFrameNames())
        {
            const auto image = box.getFrame (name).getImage();
            if (!image.isValid())
                continue;
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            const auto bytes = static_cast<juce::int64> (pixels.lineStride) * image.getHeight();
            (image.hasAlphaChannel() ? withAlpha : opaque) += bytes;
            ++frames;
        }
    }
    std::printf ("decoded frames: %d, %.1f MB (%.1f MB with alpha, %.1f MB opaque)\n", frames,
                 static_cast<double> (withAlpha + opaque) / 1048576.0,
                 static_cast<double> (withAlpha) / 1048576.0, static_cast<double> (opaque) / 1048576.0);
    return 0;
}
