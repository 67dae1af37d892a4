#include "tests/support/VirtualDisplay.h"

#include "tests/support/display/HeadlessDisplay.h"

#include <cstdlib>
#include <memory>

namespace qmtest
{
namespace
{
// Made on first use and ended at program exit, after JUCE has closed its connection.
qmdisplay::HeadlessDisplay* display()
{
    static const std::unique_ptr<qmdisplay::HeadlessDisplay> started = []
    {
        auto made = qmdisplay::HeadlessDisplay::start();
        if (made != nullptr)
            setenv ("DISPLAY", made->name().c_str(), 1);
        return made;
    }();
    return started.get();
}
} // namespace

bool ensureVirtualDisplay()
{
    return display() != nullptr;
}

bool ensureVirtualDisplayWithWindowManager()
{
    return display() != nullptr && display()->startWindowManager();
}
} // namespace qmtest
