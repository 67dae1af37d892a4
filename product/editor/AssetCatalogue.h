#pragma once

#include "framework/ui/box/Box.h"
#include "framework/ui/box/BoxFiles.h"
#include "product/editor/PanelLayout.h"

namespace desk
{
/** The installed file of a box: "<folder>/<md5>.box", its size and MD5 digest. The records are
    made before the program's entry, in catalogue order, and freed at exit. */
const zq::box::BoxFileInfo* getAssetBoxInfo (AssetBox box);

/** The box, opened on first use (on the empty file when its record fails validation) and the
    same object on every later call. The box registers its destruction with the interface
    teardown (stage boxes); after the teardown has run, every getter answers one inert empty box
    and opens nothing. Message thread. */
zq::box::Box& getAssetBox (AssetBox box);

/** One getter per box: getAssetBox<AssetBox::n80Knob>(). */
template <AssetBox box>
zq::box::Box& getAssetBox()
{
    return getAssetBox (box);
}
} // namespace desk
