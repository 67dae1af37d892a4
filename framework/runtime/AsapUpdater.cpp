/*
 * Runs an update on the asking thread or posts it to the message thread, with updateLock shared by
 * both paths.
 */
#include "framework/runtime/AsapUpdater.h"

#include "framework/runtime/MessageThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zq
{
AsapUpdater::~AsapUpdater()
{
    // juce::AsyncUpdater asserts when it is destroyed with an update still pending.
    cancelPendingUpdate();
}

bool AsapUpdater::shouldUpdateAtOnce() const
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || isMessageThread())
        return true;

    auto* p = processor.load();
    return p != nullptr && p->isNonRealtime();
}

void AsapUpdater::triggerAsapUpdate()
{
    if (!shouldUpdateAtOnce())
    {
        triggerAsyncUpdate();
        return;
    }

    // The update about to run covers the posted one, which would only repeat it.
    cancelPendingUpdate();
    runUpdateNow();
}

void AsapUpdater::handleAsyncUpdate()
{
    runUpdateOrRetryLater();
}

void AsapUpdater::runUpdateNow()
{
    const juce::ScopedLock serialised (updateLock);
    handleAsapUpdate();
}

void AsapUpdater::runUpdateOrRetryLater()
{
    const juce::ScopedTryLock serialised (updateLock);
    if (!serialised.isLocked())
    {
        triggerAsyncUpdate();
        return;
    }
    handleAsapUpdate();
}
} // namespace zq
