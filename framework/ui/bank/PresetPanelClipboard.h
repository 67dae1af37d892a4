#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
class PresetManager;
class PresetPanelQuestions;

// The bank-and-preset panel's clipboard: banks and presets copied as their exchange element's
// text, cut only once the clipboard holds them, and pasted from it with the panel's "Invalid
// bank" or "Invalid preset" when the text is not one the library takes. Message thread; a part
// of the panel, which outlives it.
class PresetPanelClipboard
{
public:
    PresetPanelClipboard (PresetManager& userLibrary, const PresetPanelQuestions& questions);

    // Whether a "Paste" item is offered: the clipboard holds some text now.
    bool hasText() const;

    void copyOrCutBank (bool cut, int bank);
    void pasteBank (int index);
    void copyOrCutPreset (bool cut, int bank, int preset);
    void pastePreset (int bank, int preset);

private:
    bool variableSize_() const;
    bool put_ (const juce::XmlElement* element);

    PresetManager& library;
    const PresetPanelQuestions& questions;

    JUCE_DECLARE_NON_COPYABLE (PresetPanelClipboard)
};
} // namespace zq
