#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zq
{
// Mix-in for components that hand their painting to another object. The delegate is not owned:
// whoever sets it outlives the component or clears it. Message thread.
class PaintableWithDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void paintComponent (juce::Component& component, juce::Graphics& g) = 0;
    };

    virtual ~PaintableWithDelegate() = default;

    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }
    Delegate* getDelegate() const noexcept { return delegate; }

private:
    Delegate* delegate = nullptr;
};

// A component painted by its delegate; without one it paints nothing.
class PaintableComponent : public juce::Component, public PaintableWithDelegate
{
public:
    explicit PaintableComponent (const juce::String& componentName);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaintableComponent)
};
} // namespace zq
