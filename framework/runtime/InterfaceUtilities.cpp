// The window-activity cache reads X events through JUCE's loaded X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "framework/runtime/InterfaceUtilities.h"

#include <cstdlib>
#include <set>

namespace zq
{
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const LabelOptions& options)
{
    auto label = std::make_unique<juce::Label> (componentName, juce::String());
    label->setJustificationType (options.justification);
    // The one option sets both flags: clicks on the label itself and clicks on its children.
    label->setInterceptsMouseClicks (options.interceptsMouseClicks, options.interceptsMouseClicks);
    label->setFont (options.font);
    label->setBorderSize (options.border);
    label->setMinimumHorizontalScale (options.minimumHorizontalScale);
    for (const auto& [colourId, colour] : options.colours)
        label->setColour (colourId, colour);
    // The label does not own the look-and-feel, which has to outlive it or be unset first.
    if (options.lookAndFeel != nullptr)
        label->setLookAndFeel (options.lookAndFeel);
    return label;
}

// The result is in the component's own coordinates. Children at (10, 10) sized 50 x 20 and at (40,
// 50) sized 30 x 10 give (10, 10) sized 60 x 50. With no child counted it is the empty rectangle.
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
    // Measured from the component's origin, not from the first child. For children covering (10,
    // 10) sized 60 x 50, the right edge is 70 and the bottom 60; with both margins the gaps of 10
    // are mirrored, giving 80 x 70. A child that starts at a negative position adds no margin, and
    // without counted children the size becomes 0 x 0.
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
    // This only stores the number as a property of the window; it neither starts nor ends a modal
    // state.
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
        // Asked afresh on each pass, since ending one modal state makes the next one below it
        // current.
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr)
            break;
        modal->exitModalState (result);
    }
}

namespace
{
bool isOnScreenInKeyWindow (const juce::Component& component)
{
    if (!component.isShowing())
        return false;
    const auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

// Keeps each component's window term (on screen, in the key window: two X round trips) until an
// event that may change it. Keyboard focus, visibility (minimising included), the hierarchy and the
// native window are JUCE's events; focus moving between windows and minimising are X events that
// JUCE reports only when some component takes keyboard focus, so a connection of our own is told
// of them for each window asked about. Reading what it queued takes no round trip.
class WindowActivityCache final : public juce::DeletedAtShutdown,
                                  private juce::ComponentListener,
                                  private juce::FocusChangeListener
{
public:
    WindowActivityCache()
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
#if JUCE_LINUX
        juce::String name (std::getenv ("DISPLAY"));
        // If no connection opens, display stays null: watchWindow() then refuses, nothing is kept,
        // and each call asks the window system directly.
        display =
            juce::X11Symbols::getInstance()->xOpenDisplay ((name.isEmpty() ? ":0.0" : name).toRawUTF8());
#endif
    }

    ~WindowActivityCache() override
    {
        // Done first, while this object can still be taken off the listener lists of the
        // components it watches.
        forgetAll();
#if JUCE_LINUX
        if (display != nullptr)
            juce::X11Symbols::getInstance()->xCloseDisplay (display);
#endif
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        // JUCE's shutdown may delete this object directly, so the singleton's pointer has to be
        // cleared here or it would dangle.
        clearSingletonInstance();
    }

    // Drains the queued window events first, so that an answer made stale by one of them is not
    // returned. A known entry with an unchanged native window answers at once; otherwise the
    // question is asked again and, if changes can be seen, the answer is kept.
    bool isOnScreenInKeyWindow (const juce::Component& component)
    {
        if (windowEventsArrived())
            forgetAll();
        // The first question about a component creates its entry here with known false, which
        // leads into the asking branch below.
        auto& entry = entries[&component];
        auto* peer = component.getPeer();
        if (!entry.known || entry.peer != peer)
        {
            stopWatching (entry);
            // Watched before asking: a change after the answer is then seen on the next call.
            const auto canKeep = watchWindow (peer);
            entry.answer = zq::isOnScreenInKeyWindow (component);
            entry.peer = peer;
            // known is still false after stopWatching(), so the next call asks again and no
            // listeners are needed.
            if (!canKeep)
                return entry.answer;
            // The whole parent chain is watched, because hiding or moving any ancestor can change
            // whether the component is showing.
            for (auto* c = const_cast<juce::Component*> (&component); c != nullptr;
                 c = c->getParentComponent())
            {
                c->addComponentListener (this);
                entry.watched.add (c);
            }
            entry.known = true;
        }
        return entry.answer;
    }

    // This form of singleton takes no lock, so the cache belongs to the message thread alone.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (WindowActivityCache)

private:
    struct Entry
    {
        bool known = false;
        bool answer = false;
        // Only compared with the current peer, never dereferenced, so it may outlast the window it
        // pointed to.
        const juce::ComponentPeer* peer = nullptr;
        // Weak, so that a watched component that has been deleted reads as null and stopWatching()
        // skips it.
        juce::Array<juce::WeakReference<juce::Component>> watched;
    };

    // Whether a change of the peer's window will be seen; no peer has nothing to change.
    bool watchWindow (juce::ComponentPeer* peer)
    {
        if (peer == nullptr)
            return true;
#if JUCE_LINUX
        if (display == nullptr)
            return false;
        const auto window = reinterpret_cast<::Window> (peer->getNativeHandle());
        if (watchedWindows.count (window) == 0)
        {
            auto* x = juce::X11Symbols::getInstance();
            // X keeps an event mask per client, so this selection leaves the one of JUCE's
            // connection alone. Focus changes, property changes (window state among them) and
            // mapping, unmapping or destruction are reported.
            x->xSelectInput (display, window, FocusChangeMask | PropertyChangeMask | StructureNotifyMask);
            // Sends the buffered request now: the QueuedAfterReading check in
            // windowEventsArrived() does not flush, so the request could otherwise sit unsent and
            // no events would come.
            x->xFlush (display);
            watchedWindows.insert (window);
        }
        return true;
#else
        // No window events are read on this platform, so the answer is not kept and is worked out
        // anew on each call.
        return false;
#endif
    }

    bool windowEventsArrived()
    {
        bool arrived = false;
#if JUCE_LINUX
        if (display == nullptr)
            return false;
        auto* x = juce::X11Symbols::getInstance();
        // Empties the whole queue, so a burst of five events leads to one forgetAll(). The kind of
        // event does not matter for the result: each one counts as a possible change.
        while (x->xEventsQueued (display, QueuedAfterReading) > 0)
        {
            XEvent event;
            x->xNextEvent (display, &event);
            arrived = true;
            // X may give the id of a destroyed window to a new one, which must then be selected
            // afresh in watchWindow().
            if (event.type == DestroyNotify)
                watchedWindows.erase (event.xdestroywindow.window);
        }
#endif
        return arrived;
    }

    void stopWatching (Entry& entry)
    {
        for (auto& c : entry.watched)
            if (c != nullptr)
                c->removeComponentListener (this);
        entry.watched.clear();
        entry.known = false;
    }

    // Entries stay in the map and lose only their answer and their listeners, so the next question
    // about each one goes to the window system.
    void forgetAll()
    {
        for (auto& [component, entry] : entries)
            stopWatching (entry);
    }

    void globalFocusChanged (juce::Component*) override
    {
        forgetAll();
    }
    void componentVisibilityChanged (juce::Component&) override
    {
        forgetAll();
    }
    void componentParentHierarchyChanged (juce::Component&) override
    {
        forgetAll();
    }
    void componentBroughtToFront (juce::Component&) override
    {
        forgetAll();
    }
    void componentBeingDeleted (juce::Component& component) override
    {
        // The component may be an ancestor watched for other entries, so all answers go, not just
        // its own. The erase does nothing when it has no entry.
        forgetAll();
        entries.erase (&component);
    }

    std::map<const juce::Component*, Entry> entries;
#if JUCE_LINUX
    ::Display* display = nullptr;
    std::set<::Window> watchedWindows;
#endif
};

JUCE_IMPLEMENT_SINGLETON (WindowActivityCache)
} // namespace

bool isEditorWindowActive (const juce::Component& component)
{
    // Focus in the component or one of its children settles the answer without touching the cache.
    if (component.hasKeyboardFocus (true))
        return true;
    // Without a native window there is nothing to ask, nor to keep.
    if (component.getPeer() == nullptr)
        return false;
    return WindowActivityCache::getInstance()->isOnScreenInKeyWindow (component);
}

bool isEditorWindowActiveUncached (const juce::Component& component)
{
    // Same condition as isEditorWindowActive(), but it asks the window system whenever focus does
    // not settle it, and it neither reads nor fills the cache.
    return component.hasKeyboardFocus (true) || isOnScreenInKeyWindow (component);
}

bool isPlainLeftClick (const juce::ModifierKeys& modifiers)
{
    // Ctrl with the left button counts as a popup click in isPopupMenuClick(), so it is excluded
    // here.
    return modifiers.isLeftButtonDown() && !modifiers.isCtrlDown();
}

bool isPopupMenuClick (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || (modifiers.isLeftButtonDown() && modifiers.isCtrlDown());
}

// Appends one closed outline, clockwise from the top left, and leaves what the path already holds.
// A square corner adds a point, a rounded one a quarter circle. cornerSize is not clamped: where
// both ends of a side are rounded it must be at most half that side, or the edge runs back over
// itself.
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
        // From nine o'clock to twelve: with x = y = 0 and r = 10, the arc runs from (0, 10) to
        // (10, 0). The final false joins it to the current sub-path instead of starting another.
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
        // From six o'clock to nine: with x = 0, bottom = 40 and r = 10, it runs from (10, 40) to
        // (0, 30), and closing the path draws the left side.
        path.addCentredArc (x + r, bottom - r, r, r, 0.0f, 2.0f * quarter, 3.0f * quarter, false);
    }
    else
        path.lineTo (x, bottom);

    path.closeSubPath();
}

namespace
{
// Shared by the fill and the stroke below, so both follow the same outline for the same area.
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
    // The stroke is centred on the outline: a thickness of 2 reaches 1 beyond the area, so inset
    // the area by half the thickness to keep the line inside.
    g.strokePath (partlyRoundedRectangle (area, roundTopLeft, roundTopRight, roundBottomRight,
                                          roundBottomLeft, cornerSize),
                  juce::PathStrokeType (lineThickness));
}
} // namespace zq
