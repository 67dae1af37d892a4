/*
 * Connects four A/B buttons to the core's slots: clicks select or copy a slot, and updateWidgets()
 * shows which one is current. The core and the buttons must outlive this object, since its
 * destructor unregisters from them.
 */
#include "family/QuibsABWidgetsCarer.h"

QuibsABWidgetsCarer::QuibsABWidgetsCarer (QuibsCore& c, juce::Button* a, juce::Button* b,
                                          juce::Button* abCopy, juce::Button* baCopy)
    : core (c)
    , aButton (a)
    , bButton (b)
    , abCopyButton (abCopy)
    , baCopyButton (baCopy)
{
    core.addListener (static_cast<QuibsCoreListener*> (this));
    for (auto* button : {aButton, bButton, abCopyButton, baCopyButton})
        if (button != nullptr)
            button->addListener (this);
}

QuibsABWidgetsCarer::~QuibsABWidgetsCarer()
{
    for (auto* button : {baCopyButton, abCopyButton, bButton, aButton})
        if (button != nullptr)
            button->removeListener (this);
    core.removeListener (static_cast<QuibsCoreListener*> (this));
}

void QuibsABWidgetsCarer::updateWidgets()
{
    const bool a = core.isSlotA();
    // Changed silently, so showing the state does not come back as a click.
    aButton->setToggleState (a, juce::dontSendNotification);
    bButton->setToggleState (!a, juce::dontSendNotification);
    abCopyButton->setVisible (a);
    baCopyButton->setVisible (!a);
}

void QuibsABWidgetsCarer::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == aButton || button == bButton)
    {
        // Only a button that is now on selects its slot; a click that leaves it off does nothing.
        if (button->getToggleState())
            core.selectABSlot (button == aButton, true);
    }
    else if (button == abCopyButton || button == baCopyButton)
    {
        core.copyABSlot();
    }
}
