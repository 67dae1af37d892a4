/*
 * Keeps a tree of named nodes beside JUCE's own component hierarchy, so that children can be found
 * by path. Adding puts a component into both, or into the hierarchy and a node's unregistered list
 * when it cannot have a path. Removal goes in a fixed order: out of the JUCE parent, out of the
 * tree, and only then deletion. Nodes own the nodes below them but hold registered components by
 * plain pointer, which is why the tree must let go first.
 */
#include "framework/ui/containers/ComponentContainer.h"

namespace zq
{
namespace
{
// Cut at every "/": "" gives no tokens, "a/" gives "a" and "" (which never names a node).
juce::StringArray splitPath (const juce::String& path)
{
    juce::StringArray tokens;
    if (path.isEmpty())
        return tokens;
    int start = 0;
    for (;;)
    {
        const auto slash = path.indexOfChar (start, '/');
        if (slash < 0)
        {
            tokens.add (path.substring (start));
            return tokens;
        }
        tokens.add (path.substring (start, slash));
        start = slash + 1;
    }
}

// Asks the component for its present parent, which need not be the one its node hangs under if it
// was moved since.
void takeOutOfParent (juce::Component& component)
{
    if (auto* parent = component.getParentComponent())
        parent->removeChildComponent (&component);
}
} // namespace

ComponentContainer::ComponentContainer (const juce::String& componentName, bool removeAll,
                                        bool deleteComponents)
    : PaintableComponent (componentName)
    , removeAllOnDestruction (removeAll)
    , deleteComponentsOnDestruction (deleteComponents)
    , root (std::make_unique<Node>())
{
    // The root node stands for the container itself and has no parent, which is where pathOf_
    // stops climbing.
    root->component = this;
}

ComponentContainer::~ComponentContainer()
{
    // The removal walks the nodes, so it has to come before root is reset.
    if (removeAllOnDestruction)
        removeAllComponents (deleteComponentsOnDestruction);
    root.reset();
}

void ComponentContainer::addComponent (juce::Component* component, bool visible,
                                       const juce::String& parentPath)
{
    if (component == nullptr)
        return;

    // An unknown path falls back to the top level for display, but the flag keeps the component
    // from claiming a name there.
    auto* parent = parentPath.isEmpty() ? root.get() : findNode_ (parentPath);
    const bool knownParent = parent != nullptr;
    if (!knownParent)
        parent = root.get();

    if (visible)
        parent->component->addAndMakeVisible (component);
    else
        parent->component->addChildComponent (component);

    const auto name = component->getName();
    if (!knownParent || parent->children.count (name) != 0)
    {
        parent->unregistered.emplace_back (component);
        return;
    }

    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->name = name;
    node->component = component;
    // pathOf_ climbs the parent links, so parent and name must be set by now; the node need not be
    // in the map yet.
    component->getProperties().set (pathProperty, pathOf_ (*node));
    parent->children.emplace (name, std::move (node));
}

ComponentContainer::Node* ComponentContainer::findNode_ (const juce::String& path) const
{
    // An empty path has no tokens and would yield the root, so the public lookups turn it away
    // beforehand.
    auto* node = root.get();
    for (const auto& token : splitPath (path))
    {
        const auto child = node->children.find (token);
        if (child == node->children.end())
            return nullptr;
        node = child->second.get();
    }
    return node;
}

juce::Component* ComponentContainer::findComponent (const juce::String& path) const
{
    // The empty path would name the container itself, which is no child.
    if (path.isEmpty())
        return nullptr;
    auto* node = findNode_ (path);
    return node != nullptr ? node->component : nullptr;
}

juce::String ComponentContainer::pathOf_ (const Node& node)
{
    juce::StringArray names;
    // Names go in at the front while climbing: from "ok" up to "panel" gives "panel/ok".
    for (auto* walk = &node; walk != nullptr && walk->parent != nullptr; walk = walk->parent)
        names.insert (0, walk->name);
    return names.joinIntoString ("/");
}

juce::String ComponentContainer::getComponentPath (const juce::Component& component)
{
    // A component without the property gives an empty path, for which findComponent answers none.
    return component.getProperties()[pathProperty].toString();
}

void ComponentContainer::eraseChild_ (Node& parent, const juce::String& name)
{
    const auto child = parent.children.find (name);
    if (child == parent.children.end())
        return;
    // This touches the component, so it must still be alive when its node is erased.
    child->second->component->getProperties().remove (pathProperty);
    // The name may be the node's own, passed by reference, and dies with the node here; it must
    // not be used afterwards.
    parent.children.erase (child);
}

juce::Component* ComponentContainer::removeComponent (const juce::String& path, bool deleteComponent,
                                                      bool deleteChildrenFirst)
{
    // Past this check the node cannot be the root, so node->parent below is not null.
    if (path.isEmpty())
        return nullptr;
    auto* node = findNode_ (path);
    if (node == nullptr)
        return nullptr;

    if (deleteChildrenFirst)
        removeAllBelow_ (*node, true);

    // Copied out because the node is gone before the component is deleted or returned.
    auto* component = node->component;
    takeOutOfParent (*component);
    eraseChild_ (*node->parent, node->name); // frees the node

    if (deleteComponent)
    {
        std::unique_ptr<juce::Component> owned (component);
        return nullptr;
    }
    return component;
}

juce::Component* ComponentContainer::removeComponent (juce::Component* component, bool deleteComponent,
                                                      bool deleteChildrenFirst)
{
    if (component == nullptr)
        return nullptr;
    const auto path = getComponentPath (*component);
    // Only this container's registration counts: another container's path could name a stranger.
    if (findComponent (path) != component)
        return nullptr;
    return removeComponent (path, deleteComponent, deleteChildrenFirst);
}

void ComponentContainer::removeAllComponents (bool deleteComponents)
{
    removeAllBelow_ (*root, deleteComponents);
}

void ComponentContainer::removeAllBelow_ (Node& node, bool deleteComponents)
{
    if (!node.children.empty())
    {
        // The names are copied because eraseChild_ takes entries out of the map while the loop
        // runs.
        std::vector<juce::String> names;
        for (const auto& child : node.children)
            names.push_back (child.first);

        // No relative placement may refer to a sibling about to go.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            node.children[*name]->component->setPositioner (nullptr);

        for (auto name = names.rbegin(); name != names.rend(); ++name)
        {
            auto& child = *node.children[*name];
            // The subtree goes first, while this child's node and component still exist:
            // "panel/ok" is removed before "panel".
            removeAllBelow_ (child, deleteComponents);
            auto* component = child.component;
            takeOutOfParent (*component);
            eraseChild_ (node, *name);
            if (deleteComponents)
                std::unique_ptr<juce::Component> owned (component);
        }
    }

    // Walked from a local, so the node's own list is already empty when component destructors run.
    auto unregistered = std::move (node.unregistered);
    node.unregistered.clear();
    for (auto it = unregistered.rbegin(); it != unregistered.rend(); ++it)
    {
        // The safe pointer is null for a component already deleted elsewhere, which is passed
        // over; the others leave their parent even when nothing is to be deleted.
        if (auto* component = it->getComponent())
        {
            takeOutOfParent (*component);
            if (deleteComponents)
                std::unique_ptr<juce::Component> owned (component);
        }
    }
}
} // namespace zq
