#pragma once

#include "family/QuibsCore.h"
#include "family/QuibsScribbleGeometry.h"
#include "framework/runtime/ScaledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuibsEditor;

// One sticky note on screen: a strip of tape with the note's text, drawn from the editor's
// scribble box at the note's height. The user drags it inside the scribble area, resizes it by
// its bottom-right grip, edits its text in a small dialog and duplicates, deletes or resizes it
// from its menu. Every change goes to the family core; the component follows the core's
// notifications and never changes the note itself. Made, owned and deleted by the editor
// content, which rebuilds every note after one is added or removed: a menu or dialog that
// outlives its note finds it gone and does nothing. Message thread.
class QuibsScribbleComponent : public juce::Component, public QuibsCoreListener
{
public:
    static constexpr int maximumTextLength = 32;

    QuibsScribbleComponent (int scribbleId, QuibsEditor& editor);
    ~QuibsScribbleComponent() override;

    // Reads the note: text, size and position.
    void refresh();
    void showTextDialog();
    // What the note's menu does with its result: 1 text, 2 duplicate, 3 delete, 4..8 sizes.
    // After a duplicate or delete this component may be gone.
    void performMenuResult (int result);

    int getScribbleId() const noexcept { return scribbleId; }
    juce::Component& getResizer() noexcept { return resizer; }
    juce::AlertWindow* getTextDialog() const noexcept { return textDialog.get(); }
    juce::Rectangle<int> getNaturalBounds() const noexcept { return {naturalWidth, naturalHeight}; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void scribbleTextChanged (QuibsCore&, int id) override;
    void scribbleHeightChanged (QuibsCore&, int id) override;
    void scribblePositionChanged (QuibsCore&, int id) override;

private:
    const Scribble& note_() const;
    QuibsCore& core_() const;
    juce::Point<int> pointInEditor_ (const juce::MouseEvent&) const;
    void textDialogClosed_ (int result);
    void paintNote_ (juce::Graphics&) const;
    void render_ (float density);
    void releaseRendered_();

    const int scribbleId;
    QuibsEditor* editor;
    zq::ScaledImage tapeStart, tapeMiddle, tapeEnd;
    juce::Font font;
    juce::String text;
    juce::String shownText;
    QuibsScribbleGeometry::TapeTiling tiling;
    bool refreshed = false;
    int naturalWidth = 0;
    int naturalHeight = 0;
    juce::AffineTransform transform;
    juce::Component resizer{"resizer"};
    std::unique_ptr<juce::AlertWindow> textDialog;
    int textDialogsOpened = 0;
    juce::Rectangle<int> areaAtPress;
    juce::Rectangle<int> boundsAtPress;
    juce::Point<int> pressInEditor;
    bool pressedOnResizer = false;
    // The note as last drawn, for notes that repaint often; see paint().
    juce::Image rendered;
    float renderedDensity = 0.0f;
    double lastPaintMs = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuibsScribbleComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibsScribbleComponent)
};
