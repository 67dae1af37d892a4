#include "product/dsp/NoiseGenerator.h"

#include <atomic>

namespace
{
// Constant-initialised, so it is 1 before any start-up code of the program runs.
std::atomic<std::uint32_t> generatorState{1u};
} // namespace

float NoiseGenerator::draw()
{
    const std::uint32_t next = generatorState.load (std::memory_order_relaxed) * 1103515245u + 12345u;
    generatorState.store (next, std::memory_order_relaxed);
    return static_cast<float> (next & 0x3fffffffu) * (1.0f / 536870912.0f) - 1.0f;
}

std::uint32_t NoiseGenerator::state()
{
    return generatorState.load (std::memory_order_relaxed);
}

void NoiseGenerator::setState (std::uint32_t newState)
{
    generatorState.store (newState, std::memory_order_relaxed);
}
