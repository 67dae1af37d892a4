/*
 * Turns drags over the bank and preset lists into library positions and paints the drop marker. A
 * drag position becomes a display row held in dropRow, where -1 means no target, and
 * paintOverChildren draws it. On a drop, that row is translated through the owner's bankRows or
 * presetRows into a library index, because the lists may show only some of the library. Files then
 * go to the panel's file handler after the drop callback has returned, while rows dragged inside a
 * list are moved in the library at once. Both lists accept row drags only from themselves.
 */
#include "framework/ui/bank/PresetListBoxes.h"

#include "framework/presets/PresetFiles.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "framework/ui/bank/PresetPanelFiles.h"

namespace zq
{
namespace
{
// The comparison ignores case. An empty list would count as a match, so callers reject it first.
bool allEndWith (const juce::StringArray& files, const juce::String& extension)
{
    for (const auto& file : files)
        if (!PresetFiles::extensionOf (file).equalsIgnoreCase (extension))
            return false;
    return true;
}

// Draws an outline around the row a drop would land on, or a 3 pixel bar where it would be
// inserted. A dropRow equal to the row count is valid and puts the bar under the last row, or at
// the top of an empty list.
void paintMarker (juce::ListBox& list, juce::Graphics& g, int dropRow, bool outline)
{
    if (dropRow < 0)
        return;
    // The true lets the list inherit a marker colour set on a parent component.
    g.setColour (list.findColour (PluginPresetManagerComponent::dropMarkerColourId, true));
    if (outline)
    {
        g.drawRect (list.getRowPosition (dropRow, true), 1);
        return;
    }
    const auto rows = list.getModel() != nullptr ? list.getModel()->getNumRows() : 0;
    const auto y = dropRow < rows ? list.getRowPosition (dropRow, true).getY()
                                  : (rows > 0 ? list.getRowPosition (rows - 1, true).getBottom() : 0);
    g.fillRect (0, y - 1, list.getWidth(), 3);
}

// An insertion index for (x, y): before the row under the pointer, or after it below its middle.
int insertionIndexAt (const juce::ListBox& list, int rows, int x, int y, bool besideIsNone)
{
    // The empty list must leave here, since the lines below rely on rows - 1 being a real row.
    if (y < 0 || rows == 0)
        return 0;
    // Tested before the row lookup, so the space below the last row means append, even when
    // besideIsNone is set.
    if (y >= list.getRowPosition (rows - 1, true).getBottom())
        return rows;
    auto r = list.getRowContainingPosition (x, y);
    if (r < 0 && besideIsNone)
        return -1;
    r = juce::jlimit (0, rows - 1, r);
    const auto area = list.getRowPosition (r, true);
    // With 20 pixel rows, row 2 spans 40 to 59: y = 45 gives 2, before it, and y = 50 gives 3,
    // after it.
    return y >= area.getY() + area.getHeight() / 2 ? r + 1 : r;
}

// Runs once the drop callback has returned, and only while the list box is still there.
template <typename ListType>
void afterDrop (ListType& list, std::function<void (ListType&)> work)
{
    juce::Component::SafePointer<ListType> safe (&list);
    // The work is held by value and the list only weakly, so the list may be deleted before the
    // message arrives; the drop is then dropped silently.
    juce::MessageManager::callAsync (
        [safe, work]
        {
            if (auto* target = safe.getComponent())
                work (*target);
        });
}
} // namespace

//==============================================================================
BankListBox::BankListBox (const juce::String& name, PluginPresetManagerComponent& ownerPanel,
                          PresetManager& userLibrary)
    : juce::ListBox (name, nullptr)
    , owner (ownerPanel)
    , library (userLibrary)
{
}

void BankListBox::setDropRow_ (int row)
{
    // Drag moves arrive continuously, so only a changed row causes a repaint.
    if (row != dropRow)
    {
        dropRow = row;
        repaint();
    }
}

void BankListBox::updateBankDropRow (int x, int y)
{
    setDropRow_ (insertionIndexAt (*this, owner.getBankRows().size(), x, y, true));
}

void BankListBox::paintOverChildren (juce::Graphics& g)
{
    // The base class paints first, so the marker ends up on top.
    juce::ListBox::paintOverChildren (g);
    paintMarker (*this, g, dropRow, false);
}

bool BankListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    // The first file sets the type for the whole drag: all bank files or all preset files, never a
    // mixture. That lets filesDropped look at files[0] alone.
    const auto extension = PresetFiles::extensionOf (files[0]);
    return (extension.equalsIgnoreCase (PresetFiles::bankExtension) ||
            extension.equalsIgnoreCase (PresetFiles::presetExtension)) &&
           allEndWith (files, extension);
}

void BankListBox::fileDragMove (const juce::StringArray&, int x, int y)
{
    updateBankDropRow (x, y);
}

void BankListBox::fileDragExit (const juce::StringArray&)
{
    setDropRow_ (-1);
}

void BankListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    updateBankDropRow (x, y);
    // Copied before the marker is cleared, because clearing resets dropRow to -1.
    const auto row = dropRow;
    setDropRow_ (-1);
    if (row < 0 || files.isEmpty())
        return;
    const auto& rows = owner.getBankRows();
    // With bankRows {0, 2, 5}, row 1 gives library index 2. Past the last row, the index is the
    // bank count, or 0 when the library is closed.
    const auto index = row < rows.size() ? rows[row] : (library.isOpen() ? library.getNumBanks() : 0);
    const auto banks = PresetFiles::hasExtension (files[0], PresetFiles::bankExtension);

    afterDrop<BankListBox> (*this,
                            [files, index, banks] (BankListBox& list)
                            {
                                auto& panelFiles = list.owner.getFiles();
                                // Preset files dropped among banks go in as a bank, not into an
                                // existing one.
                                banks ? panelFiles.dropBankFiles (files, index)
                                      : panelFiles.dropPresetFilesAsBank (files, index);
                            });
}

bool BankListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent.get() == this;
}

void BankListBox::itemDragMove (const SourceDetails& details)
{
    updateBankDropRow (details.localPosition.x, details.localPosition.y);
}

void BankListBox::itemDragExit (const SourceDetails&)
{
    setDropRow_ (-1);
}

void BankListBox::itemDropped (const SourceDetails& details)
{
    updateBankDropRow (details.localPosition.x, details.localPosition.y);
    const auto& rows = owner.getBankRows();
    // The description carries the dragged display row. Anything but an int, or a row no longer in
    // the list, leaves from at -1 and nothing moves.
    const auto source = details.description.isInt() ? (int)details.description : -1;
    const auto from = juce::isPositiveAndBelow (source, rows.size()) ? rows[source] : -1;
    const auto to = dropRow < 0             ? -1
                    : dropRow < rows.size() ? rows[dropRow]
                                            : (library.isOpen() ? library.getNumBanks() : 0);
    setDropRow_ (-1);
    if (from < 0)
        return;
    // Taking the bank out shifts later ones down by one. Bank 1 dropped before bank 4 goes to 3,
    // while bank 4 dropped before bank 1 goes to 1. Without a target, to is -1 and stays negative.
    const auto destination = from < to ? to - 1 : to;
    if (destination >= 0) // a move the library refuses leaves the list as it was
        (void)library.moveBank (from, destination, true);
}

//==============================================================================
PresetListBox::PresetListBox (const juce::String& name, PluginPresetManagerComponent& ownerPanel,
                              PresetManager& userLibrary, bool fixed)
    : juce::ListBox (name, nullptr)
    , owner (ownerPanel)
    , library (userLibrary)
    , fixedSlots (fixed)
{
}

void PresetListBox::setDropRow_ (int row)
{
    if (row != dropRow)
    {
        dropRow = row;
        repaint();
    }
}

// True when a drop picks an existing slot instead of a gap between rows. That needs fixed slots
// and no component drag in progress, so files dragged from outside target a slot while presets
// dragged within the list are still inserted between rows.
bool PresetListBox::isTargetMode_() const
{
    if (!fixedSlots)
        return false;
    for (auto* parent = owner.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* container = dynamic_cast<const juce::DragAndDropContainer*> (parent);
            container != nullptr && container->isDragAndDropActive())
            return false;
    // The walk above starts at the owner's parent, so the owner itself is tested separately.
    if (auto* container = dynamic_cast<const juce::DragAndDropContainer*> (&owner);
        container != nullptr && container->isDragAndDropActive())
        return false;
    return true;
}

int PresetListBox::presetDropRowAt (int x, int y) const
{
    const auto rows = owner.getPresetRows().size();
    if (isTargetMode_())
    {
        const auto row = getRowContainingPosition (x, y);
        // Space without a row is no target here, since fixed slots cannot be appended to.
        return juce::isPositiveAndBelow (row, rows) ? row : -1;
    }
    return insertionIndexAt (*this, rows, x, y, false);
}

void PresetListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    paintMarker (*this, g, dropRow, isTargetMode_());
}

bool PresetListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    // With fixed slots a drop names one slot, so only a single file is accepted.
    if (files.isEmpty() || (fixedSlots && files.size() > 1))
        return false;
    return allEndWith (files, PresetFiles::presetExtension);
}

void PresetListBox::fileDragMove (const juce::StringArray&, int x, int y)
{
    // An unusable bank shows no marker while files are over it.
    setDropRow_ (owner.isBankUsable (owner.getShownBank()) ? presetDropRowAt (x, y) : -1);
}

void PresetListBox::fileDragExit (const juce::StringArray&)
{
    setDropRow_ (-1);
}

void PresetListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    setDropRow_ (presetDropRowAt (x, y));
    const auto row = dropRow;
    setDropRow_ (-1);
    const auto bank = owner.getShownBank();
    if (bank < 0 || row < 0 || files.isEmpty())
        return;
    const auto& rows = owner.getPresetRows();
    // A drop past the last row targets the index after the bank's last preset.
    const auto target = row < rows.size() ? rows[row] : library.getNumPresets (bank);
    if (target < 0 || !owner.isPresetUsable (bank, target))
        return;

    // The bank and target are settled now and passed by value, so a later change of the shown bank
    // does not redirect the files.
    afterDrop<PresetListBox> (
        *this, [files, bank, target] (PresetListBox& list)
        { list.owner.getFiles().dropPresetFiles (files, bank, target, list.fixedSlots); });
}

bool PresetListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent.get() == this;
}

void PresetListBox::itemDragMove (const SourceDetails& details)
{
    setDropRow_ (presetDropRowAt (details.localPosition.x, details.localPosition.y));
}

void PresetListBox::itemDragExit (const SourceDetails&)
{
    setDropRow_ (-1);
}

void PresetListBox::itemDropped (const SourceDetails& details)
{
    const auto& rows = owner.getPresetRows();
    const auto source = details.description.isInt() ? (int)details.description : -1;
    const auto from = juce::isPositiveAndBelow (source, rows.size()) ? rows[source] : -1;
    const auto bank = owner.getShownBank();
    setDropRow_ (presetDropRowAt (details.localPosition.x, details.localPosition.y));
    const auto row = dropRow;
    setDropRow_ (-1);
    if (row < 0)
        return;
    // Past the last row the preset goes right after the last one shown, not at the end of the
    // bank: with presetRows {0, 2, 5} that is 6, and preset 2 dropped there moves to 5.
    const auto to =
        row < rows.size() ? rows[row] : (rows.isEmpty() ? library.getNumPresets (bank) : rows.getLast() + 1);
    if (from >= 0 && to >= 0) // a move the library refuses leaves the list as it was
        (void)library.movePreset (bank, from, from < to ? to - 1 : to, true);
}
} // namespace zq
