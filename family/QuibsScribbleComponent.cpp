/*
 * Turns mouse gestures, menu picks and dialog text into calls on the core, and lays out and paints
 * the note from what the core then holds. A drag computes a value with the geometry functions, the
 * core stores it, and the listener callbacks at the end re-read it, so refresh() must run once
 * before the first paint. Layout and drawing work in natural, unscaled units, and one transform
 * brings them to the shown size. Notes painted twice within a second keep an image, and those
 * images share a byte budget held in file-level state that has no lock.
 */
#include "family/QuibsScribbleComponent.h"

#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsEditor.h"
#include "family/QuibsPopupMenuLookAndFeel.h"
#include "family/QuibsScribbleGeometry.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/ui/box/Box.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace geo = QuibsScribbleGeometry;

namespace
{
// JUCE answers 0 for a menu closed without a choice, so the ids start at 1. The five sizes must
// stay consecutive: mouseUp() numbers them by counting up from firstSizeResult, and
// geo::menuHeight() takes the same id with 4 as its lowest.
enum MenuResult
{
    setTextResult = 1,
    duplicateResult = 2,
    deleteResult = 3,
    firstSizeResult = 4,
    lastSizeResult = 8
};

// Ctrl counts with whichever button was pressed. The test works in mouseUp() because JUCE passes
// that event the modifiers from before the release, with the button still down.
bool isPopupMenuClick (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || modifiers.isCtrlDown();
}
} // namespace

QuibsScribbleComponent::QuibsScribbleComponent (int id, QuibsEditor& owner)
    : scribbleId (id)
    , editor (&owner)
{
    setName ("scribble" + juce::String (id));
    if (auto* box = editor->getScribbleBox())
    {
        tapeStart = box->getFrame ("tape_start");
        tapeMiddle = box->getFrame ("tape_mid");
        tapeEnd = box->getFrame ("tape_end");
        if (auto typeface = box->getTypeface ("Marker Felt Thin"))
            font = juce::Font (typeface);
    }
    naturalHeight = tapeStart.getHeight();
    // In natural units: a tape 40 points high gives a 30 point font. The note's own height comes
    // in later through the transform, so the font need not change with it.
    font = font.withHeight (0.75f * tapeStart.getExactHeight());

    setOpaque (false);
    resizer.setBounds (0, 0, 16, 16);
    resizer.setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    // Brings the grip's mouse events into the handlers of this class, where eventComponent tells
    // the grip from the note.
    resizer.addMouseListener (this, false);
    addAndMakeVisible (resizer);
    core_().addListener (static_cast<QuibsCoreListener*> (this));
}

QuibsScribbleComponent::~QuibsScribbleComponent()
{
    core_().removeListener (static_cast<QuibsCoreListener*> (this));
    resizer.removeMouseListener (this);
    textDialog.reset();
    // Gives the image's bytes back to the shared count and takes this note off the shared list,
    // which would otherwise keep a dangling pointer for the next note that needs room.
    releaseRendered_();
}

QuibsCore& QuibsScribbleComponent::core_() const
{
    return editor->getQuibsCore();
}

// The reference points into the setup's own note, so it must not be held across a removal or a
// state load.
const Scribble& QuibsScribbleComponent::note_() const
{
    // The editor rebuilds its notes on every add, remove and load, so the note is there.
    return *core_().getQuibsSetup()->getScribble (scribbleId);
}

// Measures the text and tiles the tape only when the text changed, but places the note each time,
// since height and position can change alone.
void QuibsScribbleComponent::refresh()
{
    const auto& note = note_();
    // An empty note equals the initial value of `text`, so the flag is what forces its first
    // layout.
    if (!refreshed || note.text != text)
    {
        text = note.text;
        shownText = geo::shownText (text);
        // The cap limits the strip, not the text: paintNote_() shortens what does not fit. With
        // tape ends of 10 points each and a text of 80, the note is 100 wide.
        const int textWidth = juce::jmin (font.getStringWidth (shownText), geo::maximumTextWidth);
        naturalWidth = tapeStart.getWidth() + textWidth + tapeEnd.getWidth();
        tiling = geo::tileTape (tapeStart.getWidth(), tapeMiddle.getWidth(), textWidth);
        refreshed = true;
    }
    // geo::place() divides by this height, so without a tape the bounds and the transform stay as
    // they were.
    if (tapeStart.getExactHeight() <= 0.0f)
        return;
    const auto placement =
        geo::place ({note.x, note.y}, note.height, naturalWidth, naturalHeight, tapeStart.getExactHeight());
    // The kept image shows the old text and size; the next paint starts again from the live
    // drawing.
    releaseRendered_();
    setBounds (placement.bounds);
    transform = juce::AffineTransform::scale (placement.scale);
}

namespace
{
// Notes that repaint often (under a meter or a reel) keep their drawing as an image at the
// screen's density, within this many bytes for all notes together.
constexpr size_t renderedBytesBudget = 32u << 20;
// A note painted again within this time is worth keeping; one not painted for as long may give
// its image up to another.
constexpr double repaintWindowMs = 1000.0;

// Holds exactly the notes that have an image: render_() adds a note and releaseRendered_() takes
// it out.
std::vector<QuibsScribbleComponent*>& renderedNotes()
{
    static std::vector<QuibsScribbleComponent*> notes; // message thread
    return notes;
}
// The sum of width * height * 4 over the images of renderedNotes(); list and sum must change
// together or the budget drifts.
size_t renderedBytesInUse = 0;
} // namespace

// A first paint, or one after a pause, draws the note directly. A second paint within the window
// builds the image, and later ones only copy it.
void QuibsScribbleComponent::paint (juce::Graphics& g)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Zero stands for never painted, so the first paint is not taken for a repeat.
    const bool repeated = lastPaintMs > 0.0 && now - lastPaintMs < repaintWindowMs;
    // Set before render_(), which uses it as the present time when it compares this note with the
    // others.
    lastPaintMs = now;

    // An image made for another density would be resampled, so it is dropped, and a repeating note
    // gets a new one in this same paint.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (rendered.isValid() && renderedDensity != density)
        releaseRendered_();
    if (!rendered.isValid() && repeated && getWidth() > 0 && getHeight() > 0)
        render_ (density);
    if (rendered.isValid())
    {
        g.setOpacity (1.0f);
        // Brings pixels back to points: at density 2 an image 800 pixels wide covers 400 points.
        g.drawImageTransformed (rendered, juce::AffineTransform::scale (1.0f / density));
        return;
    }
    // Also reached when render_() found no room in the budget.
    paintNote_ (g);
}

// Serves the screen and the image in render_() alike. The later pieces cover the overlaps of the
// earlier ones, so the order is start, middle, end, then the text.
void QuibsScribbleComponent::paintNote_ (juce::Graphics& g) const
{
    // Added before the clip is read, so that `dirty` is in natural units like the rectangles it is
    // tested against.
    g.addTransform (transform);
    // Only what the repaint asks for.
    const auto dirty = g.getClipBounds();
    if (dirty.intersects (juce::Rectangle<int> (tapeStart.getWidth(), naturalHeight)))
        tapeStart.drawAt (g, 0, 0);
    for (const auto& piece : tiling.pieces)
        if (const juce::Rectangle<int> at (piece.x, 0, piece.width, naturalHeight); dirty.intersects (at))
            tapeMiddle.drawRegion (g, at, {piece.width, naturalHeight});
    if (dirty.intersects (juce::Rectangle<int> (tiling.endX, 0, tapeEnd.getWidth(), naturalHeight)))
        tapeEnd.drawAt (g, tiling.endX, 0);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.setFont (font);
    g.drawText (shownText, juce::Rectangle<int> (naturalWidth, naturalHeight), juce::Justification::centred,
                true);
}

// Call it only without an image, or the bytes of the old one would stay counted. When no room can
// be made it returns with `rendered` still invalid.
void QuibsScribbleComponent::render_ (float density)
{
    const int width = (int)std::ceil ((float)getWidth() * density);
    const int height = (int)std::ceil ((float)getHeight() * density);
    // Four bytes a pixel: 400 by 100 points at density 2 are 800 by 200 pixels or 640,000 bytes,
    // so the budget holds 52 such notes.
    const auto bytes = (size_t)width * (size_t)height * 4u;
    auto& notes = renderedNotes();
    // Room is made from the notes painted longest ago, as long as they are no longer repainting.
    while (renderedBytesInUse + bytes > renderedBytesBudget)
    {
        // Looked up anew in each round, because releasing a note erases from this vector. The note
        // being painted has no image yet, so it is not in the list.
        const auto oldest =
            std::min_element (notes.begin(), notes.end(),
                              [] (const auto* a, const auto* b) { return a->lastPaintMs < b->lastPaintMs; });
        // If even the oldest image was painted less than a second ago, so were the others, and
        // none may go. An empty list means this note alone is over the budget.
        if (oldest == notes.end() || lastPaintMs - (*oldest)->lastPaintMs < repaintWindowMs)
            return;
        (*oldest)->releaseRendered_();
    }

    rendered = juce::Image (juce::Image::ARGB, width, height, true);
    {
        // The inner block destroys the Graphics before the image is used, as a renderer may finish
        // its drawing only then.
        juce::Graphics g (rendered);
        g.addTransform (juce::AffineTransform::scale (density));
        paintNote_ (g);
    }
    renderedDensity = density;
    renderedBytesInUse += bytes;
    notes.push_back (this);
}

// Does nothing without an image, so it can be called at any time. The size is read before the
// image is dropped.
void QuibsScribbleComponent::releaseRendered_()
{
    if (!rendered.isValid())
        return;
    renderedBytesInUse -= (size_t)rendered.getWidth() * (size_t)rendered.getHeight() * 4u;
    rendered = {};
    auto& notes = renderedNotes();
    notes.erase (std::remove (notes.begin(), notes.end(), this), notes.end());
}

// The grip keeps its 16 points at each note height, because the scale is applied in painting and
// not to the component.
void QuibsScribbleComponent::resized()
{
    resizer.setTopLeftPosition (getWidth() - resizer.getWidth(), getHeight() - resizer.getHeight());
}

juce::Point<int> QuibsScribbleComponent::pointInEditor_ (const juce::MouseEvent& e) const
{
    // In the editor's coordinates, which stay put while the note moves under the pointer.
    return editor->getLocalPoint (e.eventComponent, e.position).roundToInt();
}

// Keeps the state at the press, so that each drag step is computed from there and rounding or
// clamping does not add up from step to step.
void QuibsScribbleComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this && e.eventComponent != &resizer)
        return;
    pressedOnResizer = e.eventComponent == &resizer;
    boundsAtPress = getBounds();
    areaAtPress = editor->getScribbleArea();
    pressInEditor = pointInEditor_ (e);
}

// Moves nothing itself: the note follows when the core calls scribblePositionChanged() or
// scribbleHeightChanged().
void QuibsScribbleComponent::mouseDrag (const juce::MouseEvent& e)
{
    if ((e.eventComponent != this && e.eventComponent != &resizer) || !zq::isPlainLeftClick (e.mods))
        return;
    const auto offset = pointInEditor_ (e) - pressInEditor;
    if (pressedOnResizer)
        core_().setScribbleHeight (scribbleId,
                                   geo::resizedHeight (boundsAtPress, offset, naturalWidth, naturalHeight,
                                                       tapeStart.getExactHeight()),
                                   true);
    else
    {
        const auto centre = geo::dragCentre (boundsAtPress, areaAtPress, offset);
        core_().setScribblePosition (scribbleId, centre.x, centre.y, true);
    }
}

void QuibsScribbleComponent::mouseUp (const juce::MouseEvent& e)
{
    if ((e.eventComponent != this && e.eventComponent != &resizer) || !isPopupMenuClick (e.mods))
        return;

    juce::PopupMenu sizes;
    int id = firstSizeResult;
    for (const auto* size : {"Tiny", "Small", "Normal", "Big", "Huge"})
        sizes.addItem (id++, size);
    juce::PopupMenu menu;
    menu.setLookAndFeel (QuibsPopupMenuLookAndFeel::getInstance());
    menu.addItem (setTextResult, "Set Text...");
    menu.addSubMenu ("Size", sizes);
    menu.addItem (duplicateResult, "Duplicate");
    menu.addSeparator();
    menu.addItem (deleteResult, "Delete");

    // The menu runs a modal loop: a state load meanwhile deletes this note.
    juce::Component::SafePointer<QuibsScribbleComponent> self (this);
    const int result = menu.showMenu (juce::PopupMenu::Options().withMousePosition());
    if (self != nullptr)
        performMenuResult (result);
}

void QuibsScribbleComponent::performMenuResult (int result)
{
    auto& core = core_();
    const auto& note = note_();
    // The copy goes 5 points right of and below the shown centre: a note at x 100 that is 60 wide
    // gives 135. A result of 0 matches no branch.
    if (result == setTextResult)
        showTextDialog();
    else if (result == duplicateResult)
        core.addScribble (note.text, getX() + getWidth() / 2 + 5, getY() + getHeight() / 2 + 5, true,
                          note.height);
    else if (result == deleteResult)
        core.removeScribble (scribbleId, true);
    else if (result >= firstSizeResult && result <= lastSizeResult)
        core.setScribbleHeight (scribbleId, geo::menuHeight (result), true);
    // Nothing may touch this component after a duplicate or delete: the editor rebuilt its notes.
}

// Does not look at eventComponent, so a double click on the grip opens the dialog too.
void QuibsScribbleComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (zq::isPlainLeftClick (e.mods))
        showTextDialog();
}

// The count tells dialogs apart: if a second opens over the first, the count is 2, and the first
// one's callback, which carries 1, is ignored.
void QuibsScribbleComponent::showTextDialog()
{
    // The dialog replaced here ends with its own callback, which must not close this one.
    const auto dialog = ++textDialogsOpened;
    textDialog = std::make_unique<juce::AlertWindow> ("Scribble Text", juce::String(),
                                                      juce::MessageBoxIconType::NoIcon, nullptr);
    textDialog->setLookAndFeel (QuibsAlertWindowLookAndFeel::getInstance());
    // The field takes 32 characters; a stored text of any length is not laid out whole.
    textDialog->addTextEditor ("scribbleText", note_().text.substring (0, geo::maximumShownLength), {},
                               false);
    auto* field = textDialog->getTextEditor ("scribbleText");
    field->setInputRestrictions (maximumTextLength);
    field->setSelectAllWhenFocused (true);
    textDialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    textDialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::WeakReference<QuibsScribbleComponent> self (this);
    // Returns at once; the result comes later through the callback. The last argument keeps JUCE
    // from deleting the window, which textDialog owns.
    textDialog->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [self, dialog] (int result)
                                     {
                                         if (auto* note = self.get();
                                             note != nullptr && note->textDialogsOpened == dialog)
                                             note->textDialogClosed_ (result);
                                     }),
                                 false);
    // Comes after enterModalState(), which makes the window visible, because a component that is
    // not showing cannot take the focus.
    field->grabKeyboardFocus();
}

void QuibsScribbleComponent::textDialogClosed_ (int result)
{
    if (result == 1 && textDialog != nullptr)
    {
        // Trimmed before the cut, so that leading spaces do not use up the 32 characters. The cut
        // is needed because the field was filled before its limit was set and may hold a longer
        // text.
        const auto newText =
            textDialog->getTextEditor ("scribbleText")->getText().trim().substring (0, maximumTextLength);
        core_().setScribbleText (scribbleId, newText, true);
    }
    textDialog.reset();
}

void QuibsScribbleComponent::scribbleTextChanged (QuibsCore&, int id)
{
    if (id == scribbleId)
        refresh();
}

void QuibsScribbleComponent::scribbleHeightChanged (QuibsCore&, int id)
{
    if (id == scribbleId)
        refresh();
}

// A move changes neither layout nor size, so the kept image stays valid and only the centre is
// set.
void QuibsScribbleComponent::scribblePositionChanged (QuibsCore&, int id)
{
    if (id != scribbleId)
        return;
    const auto& note = note_();
    setCentrePosition (geo::shownCentre ({note.x, note.y}));
}
