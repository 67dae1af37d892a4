#include "framework/runtime/InterfaceUtilities.h"

namespace zq
{
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const LabelOptions& options)
{
    auto label = std::make_unique<juce::Label> (componentName, juce::String());
    label->setJustificationType (options.justification);
    label->setInterceptsMouseClicks (options.interceptsMouseClicks, options.interceptsMouseClicks);
    label->setFont (options.font);
    label->setBorderSize (options.border);
    label->setMinimumHorizontalScale (options.minimumHorizontalScale);
    for (const auto& [colourId, colour] : options.colours)
        label->setColour (colourId, colour);
    if (options.lookAndFeel != nullptr)
        label->setLookAndFeel (options.lookAndFeel);
    return label;
}

juce::Rectangle<int> getChildrenBounds (const juce::Component& component, bool includeHiddenChildren)
{
    juce::Rectangle<int> bounds;
    for (int i = component.getNumChildComponents(); --i >= 0;)
    {
        const auto* child = component.getChildComponent (i);
        if (!includeHiddenChildren && !child->isVisible())
            continue;
        if (child->getWidth() == 0 || child->getHeight() == 0)
            continue;
        bounds = bounds.isEmpty() ? child->getBounds() : bounds.getUnion (child->getBounds());
    }
    return bounds;
}

void fitToChildren (juce::Component& component, bool includeHiddenChildren, bool rightMargin,
                    bool bottomMargin)
{
    const auto bounds = getChildrenBounds (component, includeHiddenChildren);
    auto width = bounds.getRight();
    auto height = bounds.getBottom();
    if (rightMargin && bounds.getX() >= 0)
        width += bounds.getX();
    if (bottomMargin && bounds.getY() >= 0)
        height += bounds.getY();
    component.setSize (width, height);
}

void setModalId (juce::Component& window, int modalId)
{
    window.getProperties().set ("zq_modalId", modalId);
}

void exitCurrentModalState (int result)
{
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (result);
}

void exitAllModalStates (int result)
{
    // Each pass ends one modal state; the bound only guards against a component that refuses.
    for (int remaining = juce::Component::getNumCurrentlyModalComponents(); remaining > 0; --remaining)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr)
            break;
        modal->exitModalState (result);
    }
}

bool isEditorWindowActive (const juce::Component& component)
{
    if (component.hasKeyboardFocus (true))
        return true;
    if (!component.isShowing())
        return false;
    const auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

bool isPlainLeftClick (const juce::ModifierKeys& modifiers)
{
    return modifiers.isLeftButtonDown() && !modifiers.isCtrlDown();
}

bool isPopupMenuClick (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || (modifiers.isLeftButtonDown() && modifiers.isCtrlDown());
}

void addPartlyRoundedRectangle (juce::Path& path, bool roundTopLeft, bool roundTopRight,
                                bool roundBottomRight, bool roundBottomLeft, float x, float y, float width,
                                float height, float cornerSize)
{
    const auto r = cornerSize;
    const auto right = x + width;
    const auto bottom = y + height;
    constexpr auto quarter = juce::MathConstants<float>::halfPi;

    // JUCE's arc angles start at twelve o'clock and run clockwise.
    if (roundTopLeft)
    {
        path.startNewSubPath (x, y + r);
        path.addCentredArc (x + r, y + r, r, r, 0.0f, -quarter, 0.0f, false);
    }
    else
        path.startNewSubPath (x, y);

    if (roundTopRight)
    {
        path.lineTo (right - r, y);
        path.addCentredArc (right - r, y + r, r, r, 0.0f, 0.0f, quarter, false);
    }
    else
        path.lineTo (right, y);

    if (roundBottomRight)
    {
        path.lineTo (right, bottom - r);
        path.addCentredArc (right - r, bottom - r, r, r, 0.0f, quarter, 2.0f * quarter, false);
    }
    else
        path.lineTo (right, bottom);

    if (roundBottomLeft)
    {
        path.lineTo (x + r, bottom);
        path.addCentredArc (x + r, bottom - r, r, r, 0.0f, 2.0f * quarter, 3.0f * quarter, false);
    }
    else
        path.lineTo (x, bottom);

    path.closeSubPath();
}

namespace
{
juce::Path partlyRoundedRectangle (juce::Rectangle<float> area, bool topLeft, bool topRight, bool bottomRight,
                                   bool bottomLeft, float cornerSize)
{
    juce::Path path;
    addPartlyRoundedRectangle (path, topLeft, topRight, bottomRight, bottomLeft, area.getX(), area.getY(),
                               area.getWidth(), area.getHeight(), cornerSize);
    return path;
}
} // namespace

void fillPartlyRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool roundTopLeft,
                                 bool roundTopRight, bool roundBottomRight, bool roundBottomLeft,
                                 float cornerSize)
{
    g.fillPath (partlyRoundedRectangle (area, roundTopLeft, roundTopRight, roundBottomRight, roundBottomLeft,
                                        cornerSize));
}

void drawPartlyRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool roundTopLeft,
                                 bool roundTopRight, bool roundBottomRight, bool roundBottomLeft,
                                 float cornerSize, float lineThickness)
{
    g.strokePath (partlyRoundedRectangle (area, roundTopLeft, roundTopRight, roundBottomRight,
                                          roundBottomLeft, cornerSize),
                  juce::PathStrokeType (lineThickness));
}
} // namespace zq
