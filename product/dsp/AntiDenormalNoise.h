#pragma once

#include "product/dsp/FrameBuffer.h"

// The process-wide anti-denormal noise frame that the host wrapper adds to every main input frame:
// the shared noise generator's first 32 draws from its start state, times 1e-10 (below -200 dB),
// built once at start-up before main() and read-only afterwards, so it is the same on every run.
// Thread: any (read-only after start-up).
const FrameBuffer& antiDenormalNoise();
