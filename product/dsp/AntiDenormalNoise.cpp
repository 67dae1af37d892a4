#include "product/dsp/AntiDenormalNoise.h"

namespace
{
FrameBuffer makeNoiseFrame()
{
    FrameBuffer frame;
    frame.fill (FrameBuffer::fillNoise);
    frame.applyGain (1e-10f);
    return frame;
}

// Builds the frame during start-up, before anything else of the library draws from the generator.
const FrameBuffer& builtAtStartup = antiDenormalNoise();
} // namespace

const FrameBuffer& antiDenormalNoise()
{
    // Made on first use as well, so that start-up code elsewhere that runs earlier sees it built.
    static const FrameBuffer frame = makeNoiseFrame();
    return frame;
}
