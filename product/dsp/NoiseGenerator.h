#pragma once

#include <cstdint>

// The DSP library's one process-wide pseudo-random source: the linear congruential generator
// state := state * 1103515245 + 12345 (mod 2^32), starting from state 1, each draw yielding
// (state & 0x3fffffff) * 2^-29 - 1, in [-1, 1). Frame noise fills and the random-step oscillator
// draw from it, so the sequence any of them sees depends on every earlier draw.
// Thread: any; the state is an atomic word, so draws from two threads never tear it (they may
// then see the same value). Allocates nothing.
class NoiseGenerator
{
public:
    static float draw();

    static std::uint32_t state();
    static void setState (std::uint32_t newState);
};
