// A core's life over the process-wide resources, and what a host is handed.
#include "framework/plugin/FailedAudioProcessor.h"
#include "tests/support/CoreTestSupport.h"

namespace
{
// Brackets each test with checks on process-wide state, so a core or resource object that outlives
// its test is reported there and not in a later one.
class CoreLifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are shared by all the tests, and the checks on exact totals need them to
        // start from zero.
        fake::control().reset();
        ASSERT_EQ (zq::PluginResources::getInstance(), nullptr);
    }
    void TearDown() override
    {
        // Runs after the test body's locals are gone, so the processors held there have already
        // been deleted and the totals must be back at zero.
        EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
        EXPECT_EQ (fake::control().coresAlive.load(), 0);
        EXPECT_EQ (fake::control().setupsAlive.load(), 0);
    }
};
} // namespace

TEST_F (CoreLifecycle, AFailedStartGivesTheFallbackAndTheNextCoreTriesAgain)
{
    // Only one attempt is made to fail, so the second createPluginCore() below can succeed.
    fake::control().resourcesToFail = 1;
    auto failed = zq::createPluginCore();
    auto* fallback = dynamic_cast<zq::FailedAudioProcessor*> (failed.get());
    ASSERT_NE (fallback, nullptr);
    auto* failedCore = dynamic_cast<fake::FakeCore*> (fallback->getWrappedProcessor());
    ASSERT_NE (failedCore, nullptr) << "the fallback owns the core that failed";
    EXPECT_EQ (failedCore->getSetup(), nullptr);
    EXPECT_TRUE (failedCore->getAutomations().empty());
    EXPECT_EQ (failedCore->getProcessorForHost(), fallback);
    // The failed resources are not kept, yet the error text stays readable. That absence is what
    // lets the next core try again.
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
    EXPECT_EQ (zq::PluginResources::getInitialisationError(), fake::FakeResources::failureMessage);
    // The count includes the failed attempt, which is why it reaches 2 after the retry and stays
    // there for the second working core.
    EXPECT_EQ (fake::control().resourcesMade, 1);

    auto first = zq::createPluginCore();
    auto* working = dynamic_cast<fake::FakeCore*> (first.get());
    ASSERT_NE (working, nullptr);
    EXPECT_EQ (working->getProcessorForHost(), working);
    EXPECT_NE (working->getSetup(), nullptr);
    EXPECT_EQ (fake::control().resourcesMade, 2);

    auto second = zq::createPluginCore();
    EXPECT_NE (dynamic_cast<fake::FakeCore*> (second.get()), nullptr);
    EXPECT_EQ (fake::control().resourcesMade, 2) << "the resources are shared";

    // The fallback goes while both working cores are alive, so the count falls from three to two.
    // Its core never registered, so deleting it must not release resources the others still use.
    failed.reset();
    EXPECT_EQ (fake::control().coresAlive.load(), 2) << "deleting the fallback deletes its core";
    EXPECT_TRUE (zq::PluginResources::isInstanceInitialised()) << "a core that never registered leaves them";
    first.reset();
    EXPECT_TRUE (zq::PluginResources::isInstanceInitialised());
    second.reset();
    EXPECT_EQ (zq::PluginResources::getInstance(), nullptr) << "the last core deletes them";
}

TEST_F (CoreLifecycle, ACoreTheFactoryDidNotFinishIsWrappedButStillCleansUp)
{
    auto core = std::make_unique<fake::FakeCore>(); // never marked constructed
    EXPECT_NE (core->getSetup(), nullptr);
    // The core is complete and has its setup, but without the constructed mark it is still
    // wrapped. Ownership moves into the returned processor.
    auto processor = zq::PluginCore::handOverToHost (std::move (core));
    EXPECT_NE (dynamic_cast<zq::FailedAudioProcessor*> (processor.get()), nullptr);
    EXPECT_TRUE (zq::PluginResources::isInstanceInitialised());
    // Unlike the core that failed to start, this one did register, so deleting the wrapper must
    // release the resources; TearDown() checks that.
    processor.reset();
}

TEST_F (CoreLifecycle, AFreshCoreIsCleanWithOneStepAndHostParametersAtTheirDefaults)
{
    auto processor = zq::createPluginCore();
    // Casting to a reference throws if a fallback came back, so the test fails here instead of
    // going on with a null pointer.
    auto& core = dynamic_cast<fake::FakeCore&> (*processor);
    EXPECT_FALSE (core.isDirty());
    ASSERT_EQ (core.getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (core.getUndoHistory().getPosition(), 0);
    EXPECT_EQ (core.getUndoHistory().getStepName (0), "Default state");
    EXPECT_EQ (core.getName(), "Quib MORVIKET");

    const auto& automations = core.getAutomations();
    ASSERT_EQ (automations.size(), 3u);
    EXPECT_EQ (core.getParameters().size(), 3) << "the processor owns them";
    // The order matters as well as the names, since each id is compared with the automation at the
    // same index.
    const juce::StringArray expectedIds ("xkpower", "xkgain", "xkmodel");
    // Counts how many parameters have exactly the same default, with the default as key.
    std::map<float, int> sharedDefaults;
    for (size_t i = 0; i < automations.size(); ++i)
    {
        auto& automation = dynamic_cast<fake::FakeAutomation&> (*automations[i]);
        EXPECT_EQ (automation.getParameterID(), expectedIds[(int)i]);
        EXPECT_EQ (automation.attachedCalls, 1);
        EXPECT_GE (automation.getDefaultValue(), 0.0f);
        EXPECT_LE (automation.getDefaultValue(), 1.0f);
        EXPECT_EQ (automation.getValue(), automation.getDefaultValue()) << automation.getParameterID();
        ++sharedDefaults[automation.getDefaultValue()];
    }
    // In integer arithmetic 8 * 3 / 10 is 24 / 10 = 2, so a count must stay below 2: with three
    // parameters, no two may share a default.
    for (const auto& [value, count] : sharedDefaults)
        EXPECT_LT (count, 8 * 3 / 10) << "too many host parameters share the default " << value;

    EXPECT_FLOAT_EQ (automations[1]->getValueForText ("0.25"), 0.25f);
    // Text that is not a number gives 0 rather than an error or the current value.
    EXPECT_EQ (automations[1]->getValueForText ("loud"), 0.0f);
}

TEST_F (CoreLifecycle, TheDefaultEditorContentIsARedLabel)
{
    auto processor = zq::createPluginCore();
    // The content is declared after the processor, so it is destroyed first, while its core still
    // exists.
    auto content = dynamic_cast<fake::FakeCore&> (*processor).createEditorContent();
    auto* label = dynamic_cast<juce::Label*> (content.get());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "editorContent");
    EXPECT_EQ (label->getText(), "Editor Content");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 300, 150));
    // Colours are given as ARGB: the leading ff makes both opaque, over a dark red 8b0000 and a
    // full red ff0000.
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colour (0xff8b0000));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_TRUE (dynamic_cast<fake::FakeCore&> (*processor).shouldConfirmLosingChanges());
}
