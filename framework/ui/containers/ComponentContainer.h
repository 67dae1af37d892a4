#pragma once

#include "framework/ui/containers/PaintableComponent.h"

#include <map>
#include <memory>
#include <vector>

namespace zq
{
// A paintable component whose children hang in a tree of names and are found, removed and
// deleted by "/"-joined paths ("panel/ok"). Each registered child carries its path in the
// property "zq_componentPath". Children are not owned unless the container was built to delete
// them on destruction; a registered child must not be deleted by anyone else while it is in the
// tree. Message thread.
class ComponentContainer : public PaintableComponent
{
public:
    static inline const juce::Identifier pathProperty{"zq_componentPath"};

    ComponentContainer (const juce::String& componentName, bool removeAllOnDestruction,
                        bool deleteComponentsOnDestruction);
    ~ComponentContainer() override;

    // Adds the component as a child of the node at the parent path (the top level for an empty
    // path), visible or hidden, and registers it under its own component name. A name already
    // taken under that parent, or a parent path that names nothing, leaves the component a child
    // (of the container, for an unknown path) without a path; a deleting container still
    // deletes it when it goes.
    void addComponent (juce::Component* component, bool visible, const juce::String& parentPath);

    // The component registered at the path; none for the empty path or a path naming nothing.
    juce::Component* findComponent (const juce::String& path) const;

    // Takes the component at the path out of its parent and out of the tree (nodes below it go
    // too; their components stay children of it). With deleteChildrenFirst, everything
    // registered below it is removed and deleted first. Answers the component when it was not
    // deleted, none when it was or when nothing is registered at the path.
    juce::Component* removeComponent (const juce::String& path, bool deleteComponent,
                                      bool deleteChildrenFirst);
    juce::Component* removeComponent (juce::Component* component, bool deleteComponent,
                                      bool deleteChildrenFirst);

    // Removes every registered child, deepest first, names in descending order within a node.
    void removeAllComponents (bool deleteComponents);

    static juce::String getComponentPath (const juce::Component& component);

private:
    struct Node
    {
        Node* parent = nullptr;
        std::map<juce::String, std::unique_ptr<Node>> children;
        juce::String name;
        juce::Component* component = nullptr;
        // Children added under a name already taken here: not in the tree, but still ours to
        // delete when deleting.
        std::vector<juce::Component::SafePointer<juce::Component>> unregistered;
    };

    Node* findNode_ (const juce::String& path) const;
    static juce::String pathOf_ (const Node& node);
    static void eraseChild_ (Node& parent, const juce::String& name);
    static void removeAllBelow_ (Node& node, bool deleteComponents);

    const bool removeAllOnDestruction;
    const bool deleteComponentsOnDestruction;
    std::unique_ptr<Node> root;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentContainer)
};
} // namespace zq
