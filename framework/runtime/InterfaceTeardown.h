#pragma once

#include <functional>

namespace zq
{
/** The one teardown of the process-wide interface objects (look-and-feels, the dialog theme,
    asset boxes). They are made on first use and live for the process, but must go while JUCE
    still runs: the application calls run() at shutdown, before JUCE's GUI goes. Stages run in
    order (per-box looks first, then the shared looks and the theme, then the boxes); within a
    stage the last registered goes first. Once run, add() refuses, so a getter makes nothing
    again. Message thread. */
class InterfaceTeardown
{
public:
    enum class Stage
    {
        productLooks = 0, // the product's per-box look-and-feels
        sharedLooks = 1,  // the family and framework looks and the dialog theme
        boxes = 2         // the asset boxes (their preload threads are stopped and joined)
    };

    /** Registers the function that destroys one object. Answers false, registering nothing,
        once the teardown has run: the caller must not make the object then. */
    static bool add (Stage stage, std::function<void()> destroy);

    /** True once run() has started. */
    static bool hasRun() noexcept;

    /** Destroys everything registered, stage by stage. Later calls do nothing. */
    static void run();
};
} // namespace zq
