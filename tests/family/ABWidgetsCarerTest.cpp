/*
 * Checks that the A/B slot buttons and the two copy buttons both drive the core's slots and follow
 * them. The tests click buttons or call the core, then compare the widgets' state and one
 * parameter's value.
 */
#include "family/QuibsABWidgetsCarer.h"
#include "tests/family/FamilyTestSupport.h"
#include "tests/support/MessageLoop.h"

using familytest::click;

namespace
{
struct ABFixture : ::testing::Test
{
    ABFixture()
    {
        for (auto* button : {&a, &b})
        {
            button->setClickingTogglesState (true);
            // A JUCE button with a radio group id stays on when clicked again, which suits the
            // repeated click on B below.
            button->setRadioGroupId (2563);
        }
        carer.updateWidgets();
    }

    // Packs the four widgets into one string: a capital marks the selected slot, and the suffix
    // names the visible copy button, as in "Ab A>B".
    juce::String shown() const
    {
        return juce::String (a.getToggleState() ? "A" : "a") + (b.getToggleState() ? "B" : "b") +
               (abCopy.isVisible() ? " A>B" : "") + (baCopy.isVisible() ? " B>A" : "");
    }

    float recLevel() { return core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level")); }
    void setRecLevel (float v)
    {
        core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), v, true, nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the carer goes before the
    // buttons and core it refers to.
    producttest::InstalledProduct installed;
    Core core;
    juce::TextButton a{"A"}, b{"B"}, abCopy, baCopy;
    QuibsABWidgetsCarer carer{core, &a, &b, &abCopy, &baCopy};
};
} // namespace

TEST_F (ABFixture, SelectingASlotSwapsStatesAndButtons)
{
    EXPECT_EQ (shown(), "Ab A>B");
    const float a0 = recLevel();
    // Only slot A is changed, so B must still show a0, and returning to A must bring back 0.9.
    setRecLevel (0.9f);

    click (b);
    EXPECT_EQ (shown(), "aB B>A");
    EXPECT_FALSE (core.isSlotA());
    EXPECT_NEAR (recLevel(), a0, 1e-4f) << "B holds the state from start-up";

    click (b);
    EXPECT_EQ (shown(), "aB B>A") << "clicking the current slot changes nothing";
    EXPECT_NEAR (recLevel(), a0, 1e-4f);

    click (a);
    EXPECT_EQ (shown(), "Ab A>B");
    EXPECT_NEAR (recLevel(), 0.9f, 1e-4f);
}

TEST_F (ABFixture, CopyingMakesBothSlotsHoldTheStateShown)
{
    setRecLevel (0.3f);
    click (abCopy);
    // The second copy checks that repeating it neither switches slots nor alters the result.
    click (abCopy);
    EXPECT_EQ (shown(), "Ab A>B");
    EXPECT_TRUE (core.isSlotA());

    click (b);
    EXPECT_NEAR (recLevel(), 0.3f, 1e-4f);
}

TEST_F (ABFixture, FollowsASwitchMadeThroughTheCore)
{
    // The test never calls updateWidgets() here, so the carer has to notice the switch by itself.
    core.selectABSlot (false, true);
    EXPECT_EQ (shown(), "aB B>A");
    core.selectABSlot (true, true);
    EXPECT_EQ (shown(), "Ab A>B");
}
