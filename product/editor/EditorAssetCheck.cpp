#include "product/editor/EditorAssetCheck.h"

#include "framework/plugin/PluginResources.h"
#include "framework/ui/box/BoxFiles.h"
#include "product/editor/AssetCatalogue.h"

bool EditorAssetCheck::checkAssets()
{
    if (const auto* resources = zq::PluginResources::getInstance())
        zq::box::setBoxDirectory (resources->getSystemFolder().getChildFile ("assets_box"));
    for (int i = 0; i < desk::numAssetBoxes; ++i)
        if (!zq::box::isBoxFileValid (desk::getAssetBoxInfo (static_cast<desk::AssetBox> (i))))
            return false;
    // The editor made next takes the four panel backgrounds when it is built: decoded here side
    // by side, each on a core of its own, instead of one after another there.
    juce::StringArray backgrounds;
    for (const auto panel : {desk::Panel::n80, desk::Panel::s4000, desk::Panel::t88, desk::Panel::tape})
        backgrounds.add (desk::getPanelBackground (panel).frameName);
    desk::getAssetBox (desk::AssetBox::bg).decodeFrames (backgrounds);
    return true;
}
