#pragma once

#include "framework/runtime/InterfaceTeardown.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace zq
{
/** The one process-wide instance of a look-and-feel (or the dialog theme), made on the first
    call and destroyed by InterfaceTeardown (stage sharedLooks) before JUCE's GUI goes. Once the
    teardown has run it makes nothing again and answers nullptr. Message thread only, which is
    what keeps construction single. */
template <typename Look>
Look* getSharedLook()
{
    static std::unique_ptr<Look> instance;
    static bool made = false;
    JUCE_ASSERT_MESSAGE_THREAD
    if (!made)
    {
        if (!InterfaceTeardown::add (InterfaceTeardown::Stage::sharedLooks, [] { instance.reset(); }))
            return nullptr;
        made = true;
        instance = std::make_unique<Look>();
    }
    return instance.get();
}
} // namespace zq
