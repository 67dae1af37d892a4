#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// Small helpers for components, modal states, mouse clicks and rectangles with some of their
// corners rounded. Message thread.
namespace zq
{
struct LabelOptions
{
    juce::Justification justification{juce::Justification::centredLeft};
    juce::Font font;
    float minimumHorizontalScale = 1.0f;
    bool interceptsMouseClicks = false;
    juce::BorderSize<int> border;
    std::map<int, juce::Colour> colours; // by JUCE colour id
    juce::LookAndFeel* lookAndFeel = nullptr;
};

// A label with that component name and no text, set up from the options.
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const LabelOptions& options);

// The union of the children's bounds (only the visible ones unless asked), ignoring children
// without area; an empty rectangle at 0, 0 when there are none.
juce::Rectangle<int> getChildrenBounds (const juce::Component& component, bool includeHiddenChildren);

// Sizes the component to reach the right and bottom edges of its children, optionally adding the
// children's left and top offsets again as margins.
void fitToChildren (juce::Component& component, bool includeHiddenChildren, bool rightMargin,
                    bool bottomMargin);

//==============================================================================
void setModalId (juce::Component& window, int modalId);

// Ends the topmost modal component's modal state with the result, when one is modal.
void exitCurrentModalState (int result);
// Ends modal states, topmost first, until none is left.
void exitAllModalStates (int result);

// True when the component or a child has keyboard focus, or its window is the active one. The
// window's part asks the X server; its answer is kept until focus, visibility, minimisation, the
// component's place in the hierarchy or the application's activation changes.
bool isEditorWindowActive (const juce::Component& component);
// The same answer, asked of the window system on every call (checks).
bool isEditorWindowActiveUncached (const juce::Component& component);

//==============================================================================
bool isPlainLeftClick (const juce::ModifierKeys& modifiers);
bool isPopupMenuClick (const juce::ModifierKeys& modifiers);

//==============================================================================
// Adds one closed, clockwise sub-path: the rectangle with the chosen corners rounded by quarter
// circles of radius cornerSize.
void addPartlyRoundedRectangle (juce::Path& path, bool roundTopLeft, bool roundTopRight,
                                bool roundBottomRight, bool roundBottomLeft, float x, float y, float width,
                                float height, float cornerSize);

void fillPartlyRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool roundTopLeft,
                                 bool roundTopRight, bool roundBottomRight, bool roundBottomLeft,
                                 float cornerSize);

void drawPartlyRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool roundTopLeft,
                                 bool roundTopRight, bool roundBottomRight, bool roundBottomLeft,
                                 float cornerSize, float lineThickness);
} // namespace zq
