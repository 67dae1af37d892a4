/*
 * Exercises a container that files child components under slash-separated paths, takes them off or
 * deletes them again, and paints through a delegate. Children made by the fixture append their
 * names to a shared vector as they are destroyed, so a test can check both whether a deletion took
 * place and in which order. Ownership is moved by hand: a child belongs to the fixture until its
 * unique_ptr is released, which a test must do before the container deletes it. Containers that
 * are expected to delete their children live in an inner scope, so that the log can be compared
 * after they have gone.
 */
#include "framework/ui/containers/ComponentContainer.h"
#include "tests/support/PixelProbe.h"

#include <gtest/gtest.h>

namespace
{
using zq::ComponentContainer;

// A child that writes its name into a shared log when it is deleted.
struct LoggingChild : public juce::Component
{
    // The log is held by reference, so the vector passed in has to outlive the child.
    LoggingChild (const juce::String& name, std::vector<juce::String>& logToUse)
        : juce::Component (name)
        , log (logToUse)
    {
    }
    ~LoggingChild() override
    {
        // Runs before the juce::Component base is destroyed, so the name, and in onDelete the
        // parent, can still be read.
        log.push_back (getName());
        if (onDelete)
            onDelete();
    }
    std::vector<juce::String>& log;
    std::function<void()> onDelete;
};

class ContainerTest : public ::testing::Test
{
protected:
    // Returns a plain pointer while the fixture stays the owner. Names may repeat, which the test
    // for a taken name relies on.
    LoggingChild* make (const juce::String& name)
    {
        made.push_back (std::make_unique<LoggingChild> (name, deleted));
        return made.back().get();
    }
    // Hands the children the container deletes over to it.
    void releaseAll()
    {
        // The emptied pointers stay in the vector, so a second call does nothing. Without this
        // step, a child the container deletes would be deleted again when the fixture goes.
        for (auto& child : made)
            child.release();
    }

    // Declared before the owners below and therefore destroyed after them: children still owned at
    // the end of a test write their names here from their destructors.
    std::vector<juce::String> deleted;
    std::vector<std::unique_ptr<LoggingChild>> made;
};

TEST_F (ContainerTest, DestructionDeletesTopLevelChildrenInDescendingNameOrder)
{
    {
        ComponentContainer container ("c", true, true);
        // Added as b, a, c, an order that is neither the expected c, b, a nor its reverse.
        // Deleting in insertion order, or in reverse insertion order (c, a, b), would fail the
        // comparison.
        for (const auto* name : {"b", "a", "c"})
            container.addComponent (make (name), true, {});
        releaseAll();
        EXPECT_EQ (container.getNumChildComponents(), 3);
    }
    EXPECT_EQ (deleted, (std::vector<juce::String>{"c", "b", "a"}));
}

TEST_F (ContainerTest, NestedPathsAreFoundAndCarriedAsAProperty)
{
    // With false as the last argument this container leaves its children alone, so nothing is
    // released and the fixture deletes both.
    ComponentContainer container ("c", true, false);
    auto* panel = make ("panel");
    auto* ok = make ("ok");
    container.addComponent (panel, true, "");
    container.addComponent (ok, false, "panel");

    EXPECT_EQ (container.findComponent ("panel/ok"), ok);
    EXPECT_EQ (ok->getParentComponent(), panel);
    EXPECT_FALSE (ok->isVisible());
    EXPECT_EQ (ComponentContainer::getComponentPath (*ok), "panel/ok");
    EXPECT_EQ (ComponentContainer::getComponentPath (*panel), "panel");

    // A path has to match whole and exactly. "ok" alone lacks its parent, "panel/" and "/panel"
    // have an empty part, "panel/ok/x" goes one level too deep, and "Panel" differs only in case.
    for (const auto* missing : {"", "ok", "panel/", "/panel", "panel/ok/x", "Panel"})
        EXPECT_EQ (container.findComponent (missing), nullptr) << "'" << missing << "'";
}

TEST_F (ContainerTest, RemovingWithChildrenFirstDeletesTheChildBeforeTheParentLeaves)
{
    ComponentContainer container ("c", false, false);
    auto* panel = make ("panel");
    auto* ok = make ("ok");
    container.addComponent (panel, true, "");
    container.addComponent (ok, true, "panel");
    // Only the last child made, ok, is released, since the call below deletes it. The panel is
    // handed back undeleted and stays with the fixture.
    made.back().release();
    bool panelInContainerWhenOkWent = false;
    // Called from the destructor of ok. Had the panel been taken off first, its parent would
    // already be null here and the flag would stay false.
    ok->onDelete = [&] { panelInContainerWhenOkWent = panel->getParentComponent() == &container; };

    EXPECT_EQ (container.removeComponent ("panel", false, true), panel);

    EXPECT_EQ (deleted, (std::vector<juce::String>{"ok"}));
    EXPECT_TRUE (panelInContainerWhenOkWent);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_FALSE (panel->getProperties().contains (ComponentContainer::pathProperty));
    EXPECT_EQ (container.findComponent ("panel"), nullptr);
}

TEST_F (ContainerTest, RemovingWithoutChildrenFirstLeavesTheGrandchildAttachedButUnfound)
{
    ComponentContainer container ("c", false, false);
    auto* panel = make ("panel");
    auto* ok = make ("ok");
    container.addComponent (panel, true, "");
    container.addComponent (ok, true, "panel");

    // Only the panel leaves. Its child stays attached to it and keeps the path property
    // "panel/ok", yet the container no longer finds anything under that path.
    EXPECT_EQ (container.removeComponent (panel, false, false), panel);
    EXPECT_EQ (ok->getParentComponent(), panel);
    EXPECT_EQ (ComponentContainer::getComponentPath (*ok), "panel/ok");
    EXPECT_EQ (container.findComponent ("panel/ok"), nullptr);
    EXPECT_TRUE (deleted.empty());
}

TEST_F (ContainerTest, TheEmptyPathAndStrangersRemoveNothing)
{
    // A log of its own for the stranger, whose end would otherwise show up among the deleted
    // children.
    std::vector<juce::String> log;
    {
        ComponentContainer container ("c", true, true);
        auto* child = make ("child");
        container.addComponent (child, true, "");
        releaseAll();

        LoggingChild stranger ("stranger", log);
        // The stranger claims the path of a real child. Removal by pointer must not go by this
        // property alone, or it would take off and delete the child that really has the path.
        stranger.getProperties().set (ComponentContainer::pathProperty, "child");
        EXPECT_EQ (container.removeComponent ("", true, true), nullptr);
        EXPECT_EQ (container.removeComponent (&container, true, true), nullptr);
        EXPECT_EQ (container.removeComponent (&stranger, true, true), nullptr);
        EXPECT_EQ (container.removeComponent ("nothing/here", true, true), nullptr);
        EXPECT_EQ (container.findComponent ("child"), child);
        EXPECT_TRUE (deleted.empty());
    }
    EXPECT_EQ (deleted, (std::vector<juce::String>{"child"}));
}

TEST_F (ContainerTest, ATakenNameOrUnknownParentStaysAChildAndIsStillDeleted)
{
    {
        ComponentContainer container ("c", true, true);
        auto* first = make ("x");
        auto* second = make ("x");
        auto* orphan = make ("orphan");
        container.addComponent (first, true, "");
        // The first x keeps the path. The second becomes a direct child of the container but gets
        // no path property, so a lookup cannot reach it.
        container.addComponent (second, true, "");
        container.addComponent (orphan, true, "no/such/panel");
        releaseAll();

        EXPECT_EQ (container.findComponent ("x"), first);
        EXPECT_EQ (second->getParentComponent(), &container);
        EXPECT_FALSE (second->getProperties().contains (ComponentContainer::pathProperty));
        EXPECT_EQ (orphan->getParentComponent(), &container);
        EXPECT_EQ (container.findComponent ("orphan"), nullptr);
    }
    // Children without a path count too: first, second and orphan make 3.
    EXPECT_EQ (deleted.size(), 3u) << "nothing leaks";
}

TEST_F (ContainerTest, RemoveAllWithoutDeletingTakesChildrenOffAndClearsTheirPaths)
{
    ComponentContainer container ("c", true, false);
    auto* a = make ("a");
    auto* b = make ("b");
    container.addComponent (a, true, "");
    container.addComponent (b, true, "a");
    // A parent taken off with its child still inside would leave b attached to a. Both parents are
    // checked for null, so each child must have been detached from its own parent.
    container.removeAllComponents (false);
    EXPECT_EQ (a->getParentComponent(), nullptr);
    EXPECT_EQ (b->getParentComponent(), nullptr) << "the deepest goes first, out of its own parent";
    EXPECT_FALSE (a->getProperties().contains (ComponentContainer::pathProperty));
    EXPECT_FALSE (b->getProperties().contains (ComponentContainer::pathProperty));
    EXPECT_TRUE (deleted.empty());
}

//==============================================================================
struct RedPainter : public zq::PaintableWithDelegate::Delegate
{
    void paintComponent (juce::Component& component, juce::Graphics& g) override
    {
        painted.push_back (&component);
        g.fillAll (juce::Colours::red);
    }
    std::vector<juce::Component*> painted;
};

TEST (PaintableComponentTest, PaintsThroughItsDelegateOrNotAtAll)
{
    zq::PaintableComponent panel ("panel");
    panel.setSize (4, 4);
    // Without a delegate the pixel stays uncovered: the component does not even fill a background.
    EXPECT_FALSE (widgettest::covered (widgettest::paintComponent (panel), 1, 1));

    RedPainter painter;
    zq::ComponentContainer container ("container", false, false);
    container.setSize (4, 4);
    // The cast gives both entries the same pointer type, which a braced list in a range-for needs.
    for (zq::PaintableComponent* component : {&panel, static_cast<zq::PaintableComponent*> (&container)})
    {
        component->setDelegate (&painter);
        EXPECT_EQ (widgettest::paintComponent (*component).getPixelAt (1, 1), juce::Colours::red);
        // The panel was declared before the painter and so outlives it; clearing the delegate
        // keeps it from holding a dangling pointer.
        component->setDelegate (nullptr);
    }
    // One entry for each component also shows that the delegate is given the component being
    // painted.
    EXPECT_EQ (painter.painted, (std::vector<juce::Component*>{&panel, &container}));
}
} // namespace
