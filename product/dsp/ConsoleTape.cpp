/*
 * Passes each frame through a channel section, a tape and a bus section in that order, and turns
 * the desk's parameter rows into settings of those three. Settings that processFrame or the meter
 * readings need directly are kept in atomics, while the rest are handed straight to the sections.
 * Console and tape power depend on both the user's request and the mode, so the requests are
 * stored apart from what is applied. Meter work is deferred to one shared batch that runs at the
 * end of the frame.
 */
#include "product/dsp/ConsoleTape.h"

#include <algorithm>
#include <cmath>

// The desk's rows, defined by the baseline copy of this file only: both code paths answer the same
// table, and callers know the desk's rows by its address.
const EngineParameterInfo* consoleTapeParameterTable();

inline namespace QM_DSP_PATH
{

namespace
{
#if !defined(QM_DSP_V3)
// A row's position is its parameter index, which setParameter uses both to convert the value here
// and to choose its case, so the order has to match the row constants.
const EngineParameterInfo consoleTapeParameters[ConsoleTape::rowCount] = {
    {mapStepped, 0.0f, 1.0f, "Console Power", nullptr},
    {mapStepped, 0.0f, 2.0f, "Console model", nullptr},
    {mapLinear, -6.0f, 6.0f, "Input Trim", "dB"},
    {mapStepped, 0.0f, 1.0f, "Mic Pre On/Off", nullptr},
    {mapLinearWithOff, -24.0f, 6.0f, "Mix Level", "dB"},
    {mapStepped, 0.0f, 1.0f, "Tolerance On/Off", nullptr},
    {mapStepped, 0.0f, 15.0f, "Instance count", nullptr},
    {mapStepped, 0.0f, 1.0f, "Meter Input VU/PPM", nullptr},
    {mapStepped, 0.0f, 1.0f, "Meter Output VU/PPM", nullptr},
    {mapStepped, 0.0f, 1.0f, "Tape Power", nullptr},
    {mapLinear, -24.0f, 24.0f, "Rec Level", "dB"},
    {mapLinear, -24.0f, 24.0f, "Play Back Level", "dB"},
    {mapStepped, 0.0f, 2.0f, "Tape Speed", nullptr},
    {mapStepped, 0.0f, 1.0f, "Bias", nullptr},
    {mapLinear, 0.0f, 100.0f, "Wow Flutter", nullptr},
    {mapStepped, 0.0f, 1.0f, "Meter Tape VU/PPM", nullptr},
    {mapStepped, 0.0f, 1.0f, "Meter Tape In/Out", nullptr},
    {mapLinear, -36.0f, 0.0f, "Meter calibration", "dB"},
    {mapLinear, 0.0f, 24.0f, "Fondo scala meter", "dB"},
    {mapStepped, 0.0f, 1.0f, "Oversampling", nullptr},
};
#endif

constexpr float outputFactor = 1.02f;

float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}
} // namespace

const EngineParameterInfo* ConsoleTape::parameterTable()
{
    return consoleTapeParameterTable();
}

std::unique_ptr<TEffect> createConsoleTapeOnPath()
{
    return std::make_unique<ConsoleTape>();
}

ConsoleTape::ConsoleTape()
{
    // Channel and bus are the same class, and this row is what sets them apart: 0 for the channel,
    // 1 for the bus.
    channel.setParameter (MixBusDSP::rowRole, false, 0.0f);
    bus.setParameter (MixBusDSP::rowRole, false, 1.0f);
    tape.setParameter (PellTapeSim::rowNoiseLevel, false, 0.0f);
    tapeOutputMeter.setMode (0);
    tapeOutputMeter.publish (0, 0.01f);
    // All four meter sources share this batch, which processFrame runs once they have all handled
    // the frame.
    channel.deferMetersTo (&meterBatch);
    tape.deferMetersTo (&meterBatch);
    bus.deferMetersTo (&meterBatch);
    tapeOutputMeter.deferTo (&meterBatch);
}

ConsoleTape::~ConsoleTape() = default;

void ConsoleTape::reset()
{
    channel.reset();
    bus.reset();
    tape.reset();
    tapeOutputMeter.reset();
    tapeOutputMeter.publish (0, 0.0f);
}

void ConsoleTape::prepare (int numInputs, int numOutputs, float sampleRate)
{
    // At least one and at most two channels are processed: 0 inputs count as 1, and 6 as 2. This
    // also keeps processFrame within its two tape buffers.
    const int channels = std::clamp (numInputs, 1, 2);
    channelCount.store (channels, std::memory_order_relaxed);
    outputCount.store (std::clamp (numOutputs, 0, maxOutputs), std::memory_order_relaxed);
    channel.prepare (channels, numOutputs, sampleRate);
    bus.prepare (channels, numOutputs, sampleRate);
    tape.prepare (channels, numOutputs, sampleRate);
    tapeOutputMeter.prepare (sampleRate);
}

void ConsoleTape::getInfo (EffectInfo& info)
{
    info.parameters = parameterTable();
    info.parameterCount = rowCount;
    info.reservedValue = 1;
    info.reservedFlag = false;
    info.latencySamples = oversampling.load (std::memory_order_relaxed) ? oversamplingLatency : 0;
}

float ConsoleTape::setNormalisedParameter (int index, bool onlyConvert, float normalised)
{
    return applyNormalised (parameterTable(), index, onlyConvert, normalised);
}

float ConsoleTape::setParameter (int index, bool onlyConvert, float value)
{
    // The index is used unchecked, so it must lie from 0 to rowCount - 1. The return value is the
    // normalised form, also when the value is applied.
    const float n = parameterTable()[index].toNormalised (value);
    if (onlyConvert)
        return n;
    const float v = value;

    switch (index)
    {
        case rowConsolePower:
        {
            // The request is remembered even while mode 0 holds the power off, so that setMode can
            // bring it back later.
            consolePowerRequested = v > 0.5f;
            const bool applied = consolePowerRequested && mode.load() != 0;
            consolePowerApplied.store (applied, std::memory_order_relaxed);
            channel.setParameter (MixBusDSP::rowPower, false, onOff (applied));
            bus.setParameter (MixBusDSP::rowPower, false, onOff (applied));
            break;
        }
        case rowConsoleModel:
            // The value is cut to a whole number, so 1.9 selects model 1, and a section already on
            // that model is not set again.
            for (auto* section : {&channel, &bus})
                if ((int)v != section->getConsoleModel())
                    section->setParameter (MixBusDSP::rowModel, false, (float)(int)v);
            break;
        case rowInputTrim:
            // One trim drives two rows of the channel: at 6 dB the mix level gets 6 and the input
            // trim 2.
            channel.setParameter (MixBusDSP::rowMixLevel, false, v);
            channel.setParameter (MixBusDSP::rowInputTrim, false, v / 3.0f);
            break;
        case rowMicPre:
            // The switch works as a fixed step on the bus mix level, 0 when off and 6 when on.
            bus.setParameter (MixBusDSP::rowMixLevel, false, v < 0.5f ? 0.0f : 6.0f);
            break;
        case rowMixLevel:
            // Only clamped at the top: -1000 (off) gives a gain of exactly 0.
            bus.setParameter (MixBusDSP::rowInputTrim, false, 0.0f);
            // Only the target is set here. processFrame moves the gain in use towards it through
            // smoothGain, once per frame.
            outputGainTarget.store (std::pow (10.0f, v / 20.0f), std::memory_order_relaxed);
            break;
        case rowTolerance:
            channel.setParameter (MixBusDSP::rowTolerance, false, onOff (v > 0.5f));
            bus.setParameter (MixBusDSP::rowTolerance, false, onOff (v > 0.5f));
            break;
        case rowInstance:
            channel.setParameter (MixBusDSP::rowInstance, false, (float)(int)v);
            bus.setParameter (MixBusDSP::rowInstance, false, (float)(int)v);
            break;
        case rowMeterInputMode:
            channel.setParameter (MixBusDSP::rowMeterMode, false, v);
            break;
        case rowMeterOutputMode:
            bus.setParameter (MixBusDSP::rowMeterMode, false, v);
            break;
        case rowTapePower:
            // Kept apart from the mode passed to the tape, for the same reason as the console
            // request.
            tapePowerRequested = v > 0.5f;
            // Switching the tape on resets it (PellTapeSim::setMode); off keeps its state.
            tape.setMode (tapePowerRequested && mode.load() != 0 ? 1 : 0);
            break;
        case rowRecordLevel:
            tape.setParameter (PellTapeSim::rowRecordLevel, false, v);
            break;
        case rowPlaybackLevel:
            tape.setParameter (PellTapeSim::rowPlaybackLevel, false, v);
            break;
        case rowTapeSpeed:
            tape.setParameter (PellTapeSim::rowSpeed, false, (float)(int)v);
            break;
        case rowBias:
            tape.setParameter (PellTapeSim::rowBias, false, (float)(int)v);
            break;
        case rowWowFlutter:
            tape.setParameter (PellTapeSim::rowWowFlutter, false, v);
            break;
        case rowMeterTapeMode:
            tape.setParameter (PellTapeSim::rowMeterMode, false, v);
            // The output meter belongs to the desk and not to the tape, so it has to be given the
            // same mode separately.
            tapeOutputMeter.setMode (v >= 0.5f ? 1 : 0);
            break;
        case rowMeterTapeSource:
            tapeMeterShowsOutput.store (v > 0.5f, std::memory_order_relaxed);
            break;
        case rowMeterCalibration:
            tapeOutputMeter.setCalibration (v);
            channel.setParameter (MixBusDSP::rowMeterCalibration, false, v);
            tape.setParameter (PellTapeSim::rowMeterCalibration, false, v);
            bus.setParameter (MixBusDSP::rowMeterCalibration, false, v);
            break;
        case rowMeterFullScale:
            // The tape adds its own 1.5 dB to its input meters.
            tapeOutputMeter.setFullScale (v);
            channel.setParameter (MixBusDSP::rowMeterFullScale, false, v);
            bus.setParameter (MixBusDSP::rowMeterFullScale, false, v);
            tape.setParameter (PellTapeSim::rowMeterFullScale, false, v);
            break;
        case rowOversampling:
        {
            // The tape gets the same decision, so the reported latency always matches.
            const bool on = v > 0.5f;
            // getInfo derives the reported latency from this flag.
            oversampling.store (on, std::memory_order_relaxed);
            tape.setParameter (PellTapeSim::rowOversampling, false, onOff (on));
            break;
        }
        default:
            break;
    }
    return n;
}

void ConsoleTape::setMode (int newMode)
{
    // The mode has to be stored first, because the two power rows below read it. Sending the
    // remembered requests again applies them under the new mode: with both on, mode 0 turns
    // console and tape off, and a later nonzero mode turns them on again.
    mode.store (newMode);
    setParameter (rowConsolePower, false, onOff (consolePowerRequested));
    setParameter (rowTapePower, false, onOff (tapePowerRequested));
}

void ConsoleTape::processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int)
{
    // Runs even while the console is off, so the gain keeps following the mix level and is current
    // when the power returns.
    outputGain = smoothGain (outputGain, outputGainTarget.load (std::memory_order_relaxed));
    // With the console off the mix level has no effect and only the fixed factor of 1.02 remains.
    const float factor =
        consolePowerApplied.load (std::memory_order_relaxed) ? outputFactor * outputGain : outputFactor;
    const int channels = channelCount.load (std::memory_order_relaxed);

    // The output buffers double as the link between channel and tape, and the bus overwrites them
    // at the end.
    channel.processFrame (outputs, inputs, 0);

    FrameBuffer tapeOut[2];
    tape.processFrame (tapeOut, outputs, 0);

    tapeOutputMeter.beginFrame();
    // When the tape did not run for this frame there is nothing of it to measure, so the meter
    // falls instead.
    if (!tape.ranLastFrame())
        tapeOutputMeter.decayFrame (0);
    else if (channels >= 2)
        tapeOutputMeter.processStereo (tapeOut[0], tapeOut[1]);
    else
        tapeOutputMeter.processMono (tapeOut, 1);

    // Applied after the tape output meter and before the bus, so the mix level changes what the
    // bus receives but not what the tape meter shows.
    for (int k = 0; k < channels; ++k)
        tapeOut[k].applyGain (factor);

    bus.processFrame (outputs, tapeOut, 0);
    // Has to follow the bus, the last of the sections that defer their meters to this batch.
    meterBatch.run();

    // Outputs beyond the processed channels: a mono desk feeds all of them, stereo leaves them silent.
    const int outs = outputCount.load (std::memory_order_relaxed);
    // With four outputs, a mono desk copies output 0 to outputs 1 to 3, while a stereo desk fills
    // outputs 2 and 3 with zeros.
    for (int o = channels; o < outs; ++o)
    {
        if (channels == 1)
            outputs[o].copyFrom (outputs[0]);
        else
            outputs[o].fill (FrameBuffer::fillZeros);
    }
}

float ConsoleTape::getMeterLevel (int meterIndex)
{
    switch (meterIndex)
    {
        case meterConsoleInput:
            // One reading stands for both channels, and the higher one wins.
            return std::max (channel.getMeterLevel (0), channel.getMeterLevel (1));
        case meterConsoleOutput:
            return std::max (bus.getMeterLevel (0), bus.getMeterLevel (1));
        case meterTape:
            // This meter follows the In/Out row, while the two cases after it give a fixed side
            // whatever that row says.
            if (!tapeMeterShowsOutput.load (std::memory_order_relaxed))
                return getMeterLevel (meterTapeInput);
            return meterDecibels (tapeOutputMeter.level (0));
        case meterTapeInput:
            return std::max (tape.getMeterLevel (0), tape.getMeterLevel (1));
        case meterTapeOutput:
            return meterDecibels (tapeOutputMeter.level (0));
        default:
            return 0.0f;
    }
}

void ConsoleTape::decayMeters (int elapsedMs)
{
    // The desk's own tape output meter is not part of any section, so it needs its own request
    // beside the three calls below.
    tapeOutputMeter.requestDecay (elapsedMs);
    channel.decayMeters (elapsedMs);
    bus.decayMeters (elapsedMs);
    tape.decayMeters (elapsedMs);
}
} // namespace QM_DSP_PATH

#if !defined(QM_DSP_V3)
const EngineParameterInfo* consoleTapeParameterTable()
{
    // Compiled into the baseline copy only, which gives both code paths the same table address.
    return consoleTapeParameters;
}
#endif
