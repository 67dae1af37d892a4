#pragma once

#include "product/editor/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The desk editor's look-and-feels, one per asset box and kind: process-wide, made on first use
// and reused by every later editor. They go in the interface teardown's first stage (before the
// shared looks and the boxes); after it every getter answers nullptr (JUCE's default look) and
// makes nothing. Message thread.
namespace desk
{
/** A knob drawn from the box's numbered frames, preloading them after the first request. */
juce::LookAndFeel* getKnobLook (AssetBox box);
/** A fader thumb drawn from the box. */
juce::LookAndFeel* getFaderLook (AssetBox box);
/** A switch or radio button showing the frames of the given type. */
juce::LookAndFeel* getSwitchLook (AssetBox box, SwitchType type);
/** A push button (the value menus). */
juce::LookAndFeel* getButtonLook (AssetBox box);
} // namespace desk
