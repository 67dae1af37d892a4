/*
 * Start-up writes the core's fresh state to the default file, makes sure an initial file exists,
 * loads either the first filled preset or that initial file, and ends by copying the result into
 * the second comparison slot. One buffer, otherSlotState, serves the A/B comparison: it holds the
 * slot that is not shown, and slotAIsCurrent tells which one that is. Scribble edits change the
 * setup first, then mark the state dirty, then call the listeners if asked, so a listener sees the
 * finished change.
 */
#include "family/QuibsCore.h"

#include "framework/plugin/PluginResources.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/MessageThread.h"
#include "framework/runtime/SafeFiles.h"

const char* const QuibsCore::initialPresetName = "Initial Preset";

namespace
{
juce::String quotedPath (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

// Gives the target the bytes of `source` unless the target exists, without ever showing a
// half-written target or replacing one another process made meanwhile.
void copyWhenMissing (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock bytes;
    if (source.loadFileAsData (bytes))
        zq::createFileOnce (target, bytes.getData(), bytes.getSize());
}

// A state file that no start could ever load: an empty file or a folder in its place.
bool isUnusableStateFile (const juce::File& file)
{
    return file.isDirectory() || (file.existsAsFile() && file.getSize() == 0);
}

// Gives an empty block when there is no such file or a folder stands in its place. The constructor
// compares two of these results to tell whether a file is still the one that failed to load.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.existsAsFile())
        file.loadFileAsData (bytes);
    return bytes;
}

// The predicate decides whether the file counts as damaged. An empty File as the answer means that
// nothing was moved, so no notice is given.
void setAsideWithNotice (const juce::File& file, const std::function<bool (const juce::File&)>& isDamaged)
{
    const auto setAside = zq::setAsideDamaged (file, isDamaged);
    if (setAside != juce::File())
        zq::reportSetAside (file, setAside);
}

const char* wrapperName (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_Undefined:
            return "Undefined";
        case juce::AudioProcessor::wrapperType_VST:
            return "VST2";
        case juce::AudioProcessor::wrapperType_VST3:
            return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return "AU";
        case juce::AudioProcessor::wrapperType_AAX:
            return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone:
            return "App";
        default:
            return "Unknown";
    }
}
} // namespace

//==============================================================================
juce::String writeStateToFile (zq::PluginCore& core, const juce::File& file, bool markClean,
                               const juce::String& presetName, const juce::String& presetIdText)
{
    if (file.isDirectory())
        return quotedPath (file) + " already exists and is a directory";

    // The state is serialised in full before the staged file is opened, so the write below is one
    // block of known size.
    juce::MemoryBlock state;
    core.writeStateBinary (state, zq::PluginCore::presetState);

    // Written beside the file and renamed over it: a failed write keeps the previous file, and a
    // reader never sees half of the new one.
    zq::StagedFile staged (file);
    if (!staged.isOpen())
        return "Unable to write to " + quotedPath (file);
    if (!staged.write (state.getData(), state.getSize()))
        return "An error occurred when writing to " + quotedPath (file);
    if (!staged.replaceTarget())
        return quotedPath (file) + " already exists and cannot be replaced";

    // Reached only after the target has been replaced: the error returns above leave the dirty
    // flag, the source preset and the undo history as they were.
    if (markClean)
    {
        core.setDirty (false, true);
        core.setSourcePreset ({}, presetName, presetIdText, true);
        core.resetUndoHistory (presetName);
    }
    return {};
}

std::unique_ptr<juce::Label> createErrorMessageLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> ("error message", text);
    const juce::Font font (20.0f, juce::Font::bold);
    label->setFont (font);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff8b0000));
    label->setBorderSize (juce::BorderSize<int> (40));
    label->setJustificationType (juce::Justification::centredLeft);

    // The label is as wide as its widest line and as high as its lines together, plus the border
    // of 40 on both sides. Two lines at height 20, the wider measuring 300.2, give 301 + 80 = 381
    // by 40 + 80 = 120.
    int width = 0;
    float height = 0.0f;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        width = juce::jmax (width, (int)std::ceil (font.getStringWidthFloat (line)));
        height += font.getHeight();
    }
    label->setSize (width + 80, (int)std::ceil (height) + 80);
    return label;
}

//==============================================================================
QuibsCore::Automation::Automation (QuibsCore& owner, const zq::ParameterId& parameterId)
    : zq::PluginAutomation (owner, "xk" + parameterId.parameterId,
                            owner.getSetup()->getParameterName (parameterId),
                            owner.getSetup()->getParameterDefaultNormalisedValue (parameterId))
    , core (owner)
    , id (parameterId)
{
}

// Carries a value from the setup to the host; applyValue goes the other way. Without a setup there
// is nothing to report.
void QuibsCore::Automation::updateFromSetup()
{
    if (auto* setup = core.getSetup())
        reportToHost (setup->getParameterNormalisedValue (id));
}

// May run on a thread other than the message thread, so the core is told which case it is. When no
// MessageManager exists, the call counts as being on the message thread; the null test comes
// first, so zq::isMessageThread is not asked then.
void QuibsCore::Automation::applyValue (bool)
{
    const bool onMessageThread =
        juce::MessageManager::getInstanceWithoutCreating() == nullptr || zq::isMessageThread();
    core.setParameterNormalisedValue (id, getValue(), onMessageThread, nullptr);
}

//==============================================================================
QuibsCore::QuibsCore (const Settings& settings, bool loadFirstPreset)
    : zq::PluginCore (settings)
{
    // The pointer is used only after the check below. When that check returns early, both file
    // members stay empty, no state is loaded and otherSlotState holds nothing.
    auto* resources = zq::PluginResources::getInstance();
    if (!zq::PluginResources::isInstanceInitialised() || getSetup() == nullptr)
        return;

    setLoadStateInPlace (true);
    setLockDuringInPlaceLoad (false);

    defaultFile = resources->getUserFolder().getChildFile ("default.bin");
    initialFile = resources->getUserFolder().getChildFile ("initial.bin");

    // What a start that was killed while writing left behind.
    zq::removeAbandonedTemporaries (resources->getUserFolder());

    // This has to come before any load, while the core still holds the state it was built with;
    // after a load, the default file would record a preset or the user's own state.
    writeStateToFile (*this, defaultFile, true, initialPresetName, {});
    // An empty file or a folder must be out of the way before the copy, because createFileOnce
    // leaves an existing target alone.
    setAsideWithNotice (initialFile, isUnusableStateFile);
    copyWhenMissing (defaultFile, initialFile);
    getSetup()->setSourcePresetName ({});

    if (loadFirstPreset)
    {
        loadFirstPreset_ (resources->getUserPresetManager());
    }
    else if (initialFile.existsAsFile() && initialFile.getSize() > 0)
    {
        // The bytes are kept from before the load attempt. If it fails and the file has different
        // bytes by then, another process has replaced it, and the predicate below spares the new
        // file unless it is empty or a folder.
        const auto failed = contentOf (initialFile);
        if (loadFromFile (initialFile, initialPresetName, {}).isNotEmpty())
        {
            // A file that cannot be loaded would be passed over at every start: it goes aside
            // (unless another process has already put a new one in its place) and the default
            // state takes its place.
            setAsideWithNotice (initialFile, [&failed] (const juce::File& f)
                                { return isUnusableStateFile (f) || contentOf (f) == failed; });
            // The second attempt reads whatever is there now: the copied default state, or a file
            // another process supplied. Its result is not checked, so there is no further retry.
            copyWhenMissing (defaultFile, initialFile);
            if (initialFile.existsAsFile() && initialFile.getSize() > 0)
                loadFromFile (initialFile, initialPresetName, {});
        }
    }

    // Both slots start out equal, so the first switch to B shows the same state as A.
    writeStateBinary (otherSlotState, hostState);
}

QuibsCore::~QuibsCore() = default;

// Searches bank by bank and stops at the first preset that isn't empty: if presets 0 and 1 of bank
// 0 are empty and 2 is filled, it loads bank 0, preset 2. With no manager or no filled preset, the
// state stays as it is.
void QuibsCore::loadFirstPreset_ (zq::PresetManager* presets)
{
    if (presets == nullptr)
        return;
    for (int bank = 0; bank < presets->getNumBanks(); ++bank)
        for (int preset = 0; preset < presets->getNumPresets (bank); ++preset)
            if (!presets->isPresetEmpty (bank, preset))
            {
                loadPreset (*presets, bank, preset);
                return;
            }
}

template <typename Call>
void QuibsCore::callListeners_ (Call&& call)
{
    // Going backwards by index, with the size read again after each call, lets a listener remove
    // itself. If the last of three does so, i goes from 2 to min(2, 2) - 1 = 1, the next one down;
    // if the list is emptied, i becomes -1 and the loop ends. A listener added during a call lands
    // behind i and is not called in this round.
    for (int i = (int)listeners.size() - 1; i >= 0;)
    {
        call (*listeners[(size_t)i]);
        i = juce::jmin (i, (int)listeners.size()) - 1;
    }
}

void QuibsCore::selectABSlot (bool slotA, bool notify)
{
    if (slotA == slotAIsCurrent)
        return;

    // The shown state must be captured before setState overwrites it, and otherSlotState must stay
    // intact until setState has read it; hence the temporary block. The slot flag changes before
    // the listeners run, so isSlotA already answers for the new slot.
    juce::MemoryBlock shown;
    writeStateBinary (shown, hostState);
    setState (otherSlotState.getData(), (int)otherSlotState.getSize(), hostState);
    otherSlotState = std::move (shown);
    slotAIsCurrent = slotA;
    if (notify)
        callListeners_ ([this] (QuibsCoreListener& l) { l.abSlotChanged (*this); });
}

void QuibsCore::copyABSlot()
{
    writeStateBinary (otherSlotState, hostState);
}

// Null and repeated pointers are ignored, so a listener is called once per event however often it
// was added. The list doesn't own its listeners: they have to leave it before they are destroyed.
void QuibsCore::addListener (QuibsCoreListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void QuibsCore::removeListener (QuibsCoreListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

QuibsSetup* QuibsCore::getQuibsSetup() const
{
    // Null both when there is no setup and when the setup is of another type; the scribble methods
    // test for that and then do nothing.
    return dynamic_cast<QuibsSetup*> (getSetup());
}

void QuibsCore::addScribble (const juce::String& text, int x, int y, bool notify, float height)
{
    auto* setup = getQuibsSetup();
    if (setup == nullptr)
        return;
    // The setup hands out the id, which is how listeners and later edits refer to the note.
    const auto id = setup->addScribble (text, x, y, height);
    setDirty (true, true);
    if (notify)
        callListeners_ ([this, id] (QuibsCoreListener& l) { l.scribbleAdded (*this, id); });
}

void QuibsCore::removeScribble (int id, bool notify)
{
    auto* setup = getQuibsSetup();
    // An id the setup can't remove ends here, without dirtying the state or calling listeners.
    if (setup == nullptr || !setup->removeScribble (id))
        return;
    setDirty (true, true);
    if (notify)
        callListeners_ ([this, id] (QuibsCoreListener& l) { l.scribbleRemoved (*this, id); });
}

void QuibsCore::setScribbleText (int id, const juce::String& text, bool notify)
{
    // A missing setup and an unknown id both end up as null here. Text equal to the present one
    // also returns early, so setting it again doesn't dirty the state.
    auto* scribble = getQuibsSetup() != nullptr ? getQuibsSetup()->getScribble (id) : nullptr;
    if (scribble == nullptr || scribble->text == text)
        return;
    scribble->text = text;
    setDirty (true, true);
    if (notify)
        callListeners_ ([this, id] (QuibsCoreListener& l) { l.scribbleTextChanged (*this, id); });
}

void QuibsCore::setScribbleHeight (int id, float height, bool notify)
{
    auto* scribble = getQuibsSetup() != nullptr ? getQuibsSetup()->getScribble (id) : nullptr;
    // The heights are compared exactly, with no tolerance: even a tiny difference counts as a
    // change.
    if (scribble == nullptr || scribble->height == height)
        return;
    scribble->height = height;
    setDirty (true, true);
    if (notify)
        callListeners_ ([this, id] (QuibsCoreListener& l) { l.scribbleHeightChanged (*this, id); });
}

void QuibsCore::setScribblePosition (int id, int x, int y, bool notify)
{
    auto* scribble = getQuibsSetup() != nullptr ? getQuibsSetup()->getScribble (id) : nullptr;
    // One changed coordinate is enough: from (10, 20) to (10, 25) is a move, while (10, 20) again
    // is not.
    if (scribble == nullptr || (scribble->x == x && scribble->y == y))
        return;
    scribble->x = x;
    scribble->y = y;
    setDirty (true, true);
    if (notify)
        callListeners_ ([this, id] (QuibsCoreListener& l) { l.scribblePositionChanged (*this, id); });
}

juce::String QuibsCore::getVersionText (bool withBuildId)
{
    // The processor's own wrapper type is preferred; the core's wrapperType serves when there is
    // no processor. Build number 12 and build id "abc" give " (VST3, Intel 64-bit, #12, abc)"
    // after the version; with number 0 and no id wanted, it ends at "64-bit)".
    auto* processor = getProcessorForHost();
    auto text = juce::String (zq::productVersion) + " (" +
                wrapperName (processor != nullptr ? processor->wrapperType : wrapperType) + ", " + "Intel " +
                "64-bit";
    if (getBuildNumber() > 0)
        text << ", #" << getBuildNumber();
    if (withBuildId && getBuildId().isNotEmpty())
        text << ", " << getBuildId();
    return text + ")";
}
