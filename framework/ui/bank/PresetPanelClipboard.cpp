// A structure change the library refuses leaves its index, and so the lists, as they were: those
// results are dropped on purpose (the casts to void).
#include "framework/ui/bank/PresetPanelClipboard.h"

#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetFiles.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PresetPanelQuestions.h"

namespace zq
{
PresetPanelClipboard::PresetPanelClipboard (PresetManager& userLibrary, const PresetPanelQuestions& q)
    : library (userLibrary)
    , questions (q)
{
}

// A per-bank count of zero or less means banks without a fixed number of slots: 0 gives true, 128
// gives false. Cut and paste of presets both branch on this.
bool PresetPanelClipboard::variableSize_() const
{
    return library.getPresetsPerBank() <= 0;
}

bool PresetPanelClipboard::hasText() const
{
    return questions.services.getClipboardText().isNotEmpty();
}

bool PresetPanelClipboard::put_ (const juce::XmlElement* element)
{
    // A null element leaves the clipboard as it was and reports failure, so a cut deletes nothing.
    if (element == nullptr)
        return false;
    const auto text = OutsideXml::toText (*element);
    questions.services.setClipboardText (text);
    // Reading the text back is the proof that the clipboard took it. The test for empty text
    // matters because an empty text would equal an empty clipboard and let a cut delete its
    // source.
    return text.isNotEmpty() && questions.services.getClipboardText() == text;
}

void PresetPanelClipboard::copyOrCutBank (bool cut, int bank)
{
    std::unique_ptr<juce::XmlElement> element;
    {
        // Held so that the index is turned into an id and exported under one lock. It is released
        // before the clipboard is touched.
        const juce::ScopedReadLock sl (library.getLock());
        element = library.exportBank (library.getBankId (bank), false);
    }
    // A cut bank goes only once the clipboard holds it.
    if (put_ (element.get()) && cut)
        (void)library.deleteBank (bank, true);
}

void PresetPanelClipboard::pasteBank (int index)
{
    // Unreadable text and a bank the library refuses end in the same message.
    auto element = PresetFiles::readBankText (questions.services.getClipboardText());
    if (element == nullptr || !library.importBank (index, std::move (element), {}, true))
        questions.error ("Invalid bank", "The clipboard content is not a valid bank for this product");
}

void PresetPanelClipboard::copyOrCutPreset (bool cut, int bank, int preset)
{
    if (library.isPresetEmpty (bank, preset))
    {
        // Copying an empty preset empties the clipboard, so a later paste cannot bring back older
        // content. A cut stops here too.
        questions.services.setClipboardText ({});
        return;
    }
    const auto element = library.exportPreset (bank, preset, false);
    // A cut preset goes only once the clipboard holds it.
    if (!put_ (element.get()) || !cut)
        return;
    // A fixed-size bank keeps its slot and only the content is cleared. In a variable-size bank
    // the preset itself is deleted, provided the library is open and writable.
    if (!variableSize_())
        (void)library.clearPreset (bank, preset, true);
    else if (library.isOpen() && library.isWritable())
        (void)library.deletePreset (bank, preset, true, true);
}

void PresetPanelClipboard::pastePreset (int bank, int preset)
{
    // The text is parsed before the question, but a failure is reported only after it, so
    // declining ends quietly even when the text is invalid. Variable-size banks skip the question
    // because the preset is inserted and replaces nothing.
    auto element = PresetFiles::readPresetText (questions.services.getClipboardText());
    if (!variableSize_() && !library.isPresetEmpty (bank, preset) &&
        !questions.confirm ("Replacing preset",
                            "You are replacing this preset, its previous content will be lost. Continue?"))
        return;
    if (element != nullptr &&
        library.importPreset (variableSize_(), bank, preset, std::move (element), {}, true))
        return;
    questions.error ("Invalid preset", "The clipboard content is not a valid preset for this product");
}
} // namespace zq
