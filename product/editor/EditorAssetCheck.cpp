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
    return true;
}
