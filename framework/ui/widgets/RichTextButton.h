#pragma once

#include "framework/ui/widgets/LeftClickOnly.h"
#include "framework/ui/widgets/SettableHitArea.h"

#include <map>

namespace zq
{
// The product's switch, radio and menu button: a left-click-only text button set up in one go
// from an options record, with a settable hit area. It shows no caption unless its owner sets
// one. Message thread.
class RichTextButton : public LeftClickOnly<juce::TextButton>, public SettableHitArea
{
public:
    struct Options
    {
        bool clickingTogglesState = false;
        juce::LookAndFeel* lookAndFeel = nullptr; // not owned; outlives the button
        int radioGroupId = 0;
        std::map<int, juce::Colour> colours; // by JUCE colour id
        juce::NamedValueSet properties;
        bool wantsKeyboardFocus = true;
    };

    RichTextButton (const juce::String& name, const Options& options);

    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RichTextButton)
};
} // namespace zq
