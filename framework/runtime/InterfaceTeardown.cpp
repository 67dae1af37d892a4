/*
 * Keeps one list of destroy functions per stage and empties them at shutdown. add() fills the
 * lists until run() sets ran under the same lock. run() then takes out each list in turn and calls
 * it from back to front.
 */
#include "framework/runtime/InterfaceTeardown.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace zq
{
namespace
{
struct Registry
{
    std::mutex lock;
    // Indexed by the Stage value: boxes = 2 is the last slot, so a further stage needs a larger
    // array.
    std::array<std::vector<std::function<void()>>, 3> stages;
    std::atomic<bool> ran{false};
};

// Never destroyed: the registry must outlive every static that might still ask it.
Registry& registry()
{
    static auto* instance = new Registry();
    return *instance;
}
} // namespace

bool InterfaceTeardown::add (Stage stage, std::function<void()> destroy)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> hold (r.lock);
    if (r.ran)
        return false;
    r.stages[static_cast<size_t> (stage)].push_back (std::move (destroy));
    return true;
}

bool InterfaceTeardown::hasRun() noexcept
{
    return registry().ran;
}

void InterfaceTeardown::run()
{
    auto& r = registry();
    for (size_t stage = 0; stage < r.stages.size(); ++stage)
    {
        std::vector<std::function<void()>> destroyers;
        {
            const std::lock_guard<std::mutex> hold (r.lock);
            r.ran = true;
            destroyers.swap (r.stages[stage]);
        }
        // Called with the lock free: std::mutex is not recursive, so a destroyer that reached
        // add() would otherwise deadlock.
        for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it)
            (*it)();
    }
}
} // namespace zq
