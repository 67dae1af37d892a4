#include "product/editor/EditorAssetCheck.h"

#include "framework/plugin/PluginResources.h"
#include "framework/ui/box/BoxFiles.h"
#include "product/editor/AssetCatalogue.h"

#include <optional>

bool EditorAssetCheck::checkAssets()
{
    if (const auto* resources = zq::PluginResources::getInstance())
        zq::box::setBoxDirectory (resources->getSystemFolder().getChildFile ("assets_box"));
    // The editor takes its four panel backgrounds when it is built: once their box has passed,
    // the box's own thread decodes them while the other boxes are hashed here, and this thread
    // takes what is left.
    std::optional<zq::box::Box::FrameDecoding> backgrounds;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto box = static_cast<desk::AssetBox> (i);
        if (!zq::box::isBoxFileValid (desk::getAssetBoxInfo (box)))
        {
            if (backgrounds.has_value())
            {
                // No editor follows: nothing keeps what was decoded for it.
                backgrounds->wait();
                desk::getAssetBox (desk::AssetBox::bg).releaseUnusedFrames();
            }
            return false;
        }
        if (box == desk::AssetBox::bg)
        {
            juce::StringArray names;
            for (const auto panel :
                 {desk::Panel::n80, desk::Panel::s4000, desk::Panel::t88, desk::Panel::tape})
                names.add (desk::getPanelBackground (panel).frameName);
            backgrounds.emplace (desk::getAssetBox (box).startDecoding (names));
        }
    }
    if (backgrounds.has_value())
        backgrounds->wait();
    return true;
}
