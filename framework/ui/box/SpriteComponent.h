#pragma once

#include "framework/ui/box/Box.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace zq
{
/** A component that shows one frame of an animation at a time; the frames come from the
    subclass. An animation runs from a start frame at a start time to an end frame at an end
    time, stepped by the component's timer. Message thread. */
class AbstractSpriteComponent : public juce::Component, public juce::Timer
{
public:
    virtual int getNumFrames() const = 0;

    int getCurrentFrame() const noexcept { return currentFrame; }
    /** Shows `frame` and repaints; a frame outside 0 … frames - 1, or the current one, is
        ignored. */
    void setFrame (int frame);

    /** Moves from the current frame to `endFrame` over `durationMs`, stepping every
        `intervalMs`. */
    void startAnimation (int endFrame, int durationMs, int intervalMs);

    void timerCallback() override;

protected:
    /** Repaints what a change from one frame to another shows anew; all of the component here. */
    virtual void repaintFrameChange (int fromFrame, int toFrame);

private:
    int currentFrame = 0;
    int startFrame = 0, endFrame = 0;
    juce::uint32 startTime = 0, endTime = 0;
};
} // namespace zq

namespace zq::box
{
/** A sprite whose frames are the numbered frames of an asset box (not owned; boxes outlive
    their sprites). With a hit-test image in the box the sprite takes that image's size and
    answers the mouse only over its fully opaque pixels. Draws at the opacity of
    disabledOpacityColourId while disabled. Message thread. */
class SpriteComponent : public AbstractSpriteComponent
{
public:
    explicit SpriteComponent (Box& box, std::optional<Box::PreloadFrames> preload = std::nullopt);

    Box& getBox() const noexcept { return box; }

    int getNumFrames() const override;
    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;

    /** The rectangle in points, a point wider on every side, around every pixel in which the two
        numbered frames differ; empty when they are the same. Frames of different sizes or
        densities, or not decoded yet, give the whole component. */
    juce::Rectangle<int> getChangedArea (int fromFrame, int toFrame);

protected:
    // A needle or a reel changes a small part of its frame: only that part is drawn again, with
    // the panel under it.
    void repaintFrameChange (int fromFrame, int toFrame) override;

private:
    struct ChangedArea
    {
        int to = -1;
        juce::Rectangle<int> area;
    };

    Box& box;
    // The last change found from each frame: a reel steps from each frame to the next, and a
    // needle on a steady level swings between the same frames, so nearly every change is found
    // here after its first. One entry a frame, made on the first change.
    std::vector<ChangedArea> changedAreas;
};
} // namespace zq::box
