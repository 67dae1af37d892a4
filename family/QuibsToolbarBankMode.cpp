// The toolbar in bank mode: the bank-and-preset panel on an overlay over the editor, and
// previous / next across every bank of the user library.
#include "family/BanksAndPresetsPanel.h"
#include "family/QuibsCore.h"
#include "family/QuibsEditor.h"
#include "family/QuibsToolbar.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/ui/widgets/RangeTraverser.h"

// Steps to a neighbouring preset across the banks of the user library, and shows a panel for
// picking one directly. The step turns the id of the preset in use into a bank and slot, searches
// outwards from there past empty slots, and loads what it finds through the shared preset
// commands. The search writes its two reference arguments only when it succeeds, so a failed one
// leaves the caller's position alone. The panel and its overlay are wired up on first use, then
// only placed and shown again.
bool QuibsToolbar::findAdjacentPreset (const zq::PresetManager& library, bool forward, int& bank, int& slot,
                                       const std::function<bool (int, int)>& accepts)
{
    const auto slots = library.getNumPresets (bank);
    if (slots <= 0 || !juce::isPositiveAndBelow (slot, slots))
        return false;
    // An empty accepts function lets every slot through.
    const auto acceptable = [&] (int b, int s) { return !accepts || accepts (b, s); };
    const auto step = forward ? 1 : -1;
    for (auto s = slot + step; juce::isPositiveAndBelow (s, slots); s += step)
        if (acceptable (bank, s))
        {
            slot = s;
            return true;
        }

    const auto startBank = bank, startSlot = slot;
    murt::RangeTraverser<int> banks ([&library] { return juce::Range<int> (0, library.getNumBanks()); });
    banks.wrap = true;
    auto b = startBank;
    // For a forward step from bank 1 of 3, the banks after the starting one are tried as 2, then
    // 0, and the walk ends when bank 1 comes round again.
    while (banks.advance (forward, b))
    {
        const auto count = library.getNumPresets (b);
        if (b == startBank)
        {
            // Back where it began: only up to and including the starting slot.
            for (auto s = forward ? 0 : count - 1; forward ? s <= startSlot : s >= startSlot; s += step)
                if (acceptable (b, s))
                {
                    bank = b;
                    slot = s;
                    return true;
                }
            return false;
        }
        // A bank without presets fails the range test at once in both directions, so it is passed
        // over.
        for (auto s = forward ? 0 : count - 1; juce::isPositiveAndBelow (s, count); s += step)
            if (acceptable (b, s))
            {
                bank = b;
                slot = s;
                return true;
            }
    }
    return false;
}

// Without a source preset id, or with one the library can't find, there is no place to step from
// and nothing is loaded. If the current preset is the only one that isn't empty, the search comes
// back to it and it is loaded again.
void QuibsToolbar::performBankModeLoadOfAdjacent_ (bool next)
{
    auto* setup = core.getSetup();
    if (presetManager == nullptr || setup == nullptr || setup->getSourcePresetId().isEmpty())
        return;
    int bank = -1, slot = -1;
    if (!presetManager->findPreset (setup->getSourcePresetId().getLargeIntValue(), bank, slot))
        return;
    auto& library = *presetManager;
    if (findAdjacentPreset (library, next, bank, slot,
                            [&library] (int b, int s) { return !library.isPresetEmpty (b, s); }))
        commands->loadPreset (bank, slot);
}

void QuibsToolbar::showBanksAndPresetsPanel_()
{
    if (banksAndPresetsPanel == nullptr)
    {
        editor.addChildComponent (panelOverlay);
        auto panel = std::make_unique<BanksAndPresetsPanel> (core);
        juce::Component::SafePointer<juce::Component> overlay (&panelOverlay);
        // The safe pointer turns null once the overlay is deleted, so a late callback does
        // nothing.
        const auto hideOverlay = [overlay] (int, int)
        {
            if (auto* o = overlay.getComponent())
                o->setVisible (false);
        };
        panel->presetManagerComponent.onPresetLoaded = hideOverlay;
        panel->presetManagerComponent.onPresetStored = hideOverlay;
        panelOverlay.addAndMakeVisible (*panel);
        // The overlay holds the panel as a child without owning it; ownership goes to the member,
        // and the cast at the end of this function relies on the type stored here.
        banksAndPresetsPanel = std::move (panel);
        panelOverlay.setInterceptsMouseClicks (true, true);
        // Closing takes two steps: the press hides the panel, and the overlay stays up until the
        // release, so the whole click lands on it and not on the editor beneath.
        panelOverlayMouseListener.onMouseDown = [this] (const juce::MouseEvent&)
        {
            if (banksAndPresetsPanel != nullptr)
                banksAndPresetsPanel->setVisible (false);
        };
        panelOverlayMouseListener.onMouseUp = [this] (const juce::MouseEvent&)
        { panelOverlay.setVisible (false); };
        // With false, events of child components are left out, so clicks inside the panel don't
        // close it.
        panelOverlay.addMouseListener (&panelOverlayMouseListener, false);
    }
    // Set on each showing, as the editor may have changed size, and before the panel is placed, as
    // the point conversion below depends on the overlay's position.
    panelOverlay.setBounds (editor.getLocalBounds());
    panelOverlay.setVisible (true);
    panelOverlay.toFront (true);
    banksAndPresetsPanel->setVisible (true);
    banksAndPresetsPanel->setTopLeftPosition (
        panelOverlay.getLocalPoint (&openMenuButton, openMenuButton.getLocalBounds().getBottomLeft()));
    if (auto* setup = core.getSetup())
        static_cast<BanksAndPresetsPanel&> (*banksAndPresetsPanel)
            .presetManagerComponent.selectPresetById (setup->getSourcePresetId());
}
