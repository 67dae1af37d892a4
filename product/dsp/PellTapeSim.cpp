/*
 * Sends each frame through record gain, metering, pre-emphasis, a saturation curve, de-emphasis,
 * playback filters and a modulated delay for wow and flutter. Setters redesign the filters under
 * writerLock and publish them as one set, which processFrame picks up at a frame start; gains,
 * depth and switches cross to it as atomics. processFrame first honours a pending reset, then
 * loads new coefficients, then either runs the tape or passes the input on. prepare has to come
 * before the first real frame, since filter designs, oscillator rates and delay lengths all follow
 * the sample rate.
 */
#include "product/dsp/PellTapeSim.h"

#include "product/dsp/DelayItem.h"

#include <cmath>

inline namespace QM_DSP_PATH
{

using lanes::Lanes;

namespace
{
// setParameter uses one index both for this table and for its switch, so the entries must stay in
// the order of the row constants.
const EngineParameterInfo tapeParameters[PellTapeSim::rowCount] = {
    {mapLinear, -24.0f, 24.0f, "Rec Level", "dB"},
    {mapLinear, -24.0f, 24.0f, "Play Back Level", "dB"},
    {mapStepped, 0.0f, 2.0f, "Tape Speed", nullptr},
    {mapStepped, 0.0f, 1.0f, "Bias", nullptr},
    {mapLinear, 0.0f, 10.0f, "Noise Level", nullptr},
    {mapStepped, 0.0f, 1.0f, "VU/PPM", nullptr},
    {mapLinear, 0.0f, 100.0f, "Wow/Flutter", nullptr},
    {mapLinear, -36.0f, 0.0f, "Meter calibration", "dB"},
    {mapLinear, 0.0f, 24.0f, "Fondo scala meter", "dB"},
    {mapStepped, 0.0f, 1.0f, "Oversampling", nullptr},
    {mapLinear, 0.0f, 100.0f, "Blend", "%"},
};

struct SpeedVoicing
{
    float lowPass;
    float highPass;
    float highPassBiasFactor; // of the bias offset
    float corner;             // rad/s
    // Emphasis depth before updateVoicing_ takes off 9 dB for the higher bias setting.
    float depthDb;
};

// Indexed by tape speed: 0 = 15 IPS, 1 = 7.5 IPS, 2 = 30 IPS.
const SpeedVoicing speeds[3] = {
    {17500.0f, 24.0f, 1.0f, 18220.7f, 17.0f},
    {9500.0f, 19.0f, 1.0f, 13508.45f, 20.0f},
    {22000.0f, 36.0f, 0.5f, 24503.7f, 16.0f},
};

// Oscillators start from this phase (0x80008000 as a signed 32-bit value).
constexpr std::int32_t startPhase = static_cast<std::int32_t> (-2147450880);

// The final next() moves the oscillator one step past startPhase. clearState_ repeats that step,
// so a reset oscillator stands at the same phase as a new one.
void startOscillator (Lfo& lfo, int shape)
{
    lfo.setShape (shape);
    // 1378.125 is 44100 / 32, one step per frame at 44.1 kHz. prepare replaces it with the rate in
    // use.
    lfo.setRate (1378.125f);
    lfo.setFrequency (1.0f);
    lfo.setPhase (startPhase);
    lfo.next();
}
} // namespace

PellTapeSim::PellTapeSim()
{
    for (auto& d : wowDelays)
        d = std::make_unique<BasicDelay> (16384, false);
    startOscillator (wow, Lfo::sine);
    startOscillator (wowDrift, Lfo::randomStep);
    startOscillator (flutter, Lfo::sine);
    startOscillator (flutterDrift, Lfo::randomStep);
    saturation.setup (2.0f, -1.9f, 0.0f, -0.2f);
    // The qualified call names this class's own prepare, the one a constructor would reach anyway.
    // The rate of 1 only gives the filters a first design until the real rate arrives.
    PellTapeSim::prepare (2, 2, 1.0f);
    meters.setMode (0);
    oversampler.reset();
}

PellTapeSim::~PellTapeSim() = default;

void PellTapeSim::getInfo (EffectInfo& info)
{
    info.parameters = tapeParameters;
    info.parameterCount = rowCount;
    info.reservedValue = 1;
    info.reservedFlag = false;
    info.latencySamples = 0;
}

void PellTapeSim::prepare (int numInputs, int, float rate)
{
    // Zero or one input counts as mono, two or more as stereo; the output count is ignored.
    channelCount.store (numInputs < 2 ? 1 : 2, std::memory_order_relaxed);
    // The audio thread reads this atomic copy, so it never has to take writerLock for the guarded
    // sampleRate.
    audioSampleRate.store (rate, std::memory_order_relaxed);
    meters.prepare (rate);
    {
        std::lock_guard<std::mutex> lock (writerLock);
        sampleRate = rate;
        updateVoicing_();
    }
    // The oscillators and drift smoothers advance once per frame, not per sample: 48000 / 32 gives
    // 1500 steps a second. The frequencies of wow and flutter themselves are set in
    // applyWowFlutter_.
    const float frameRate = rate / (float)frameSize;
    for (auto* lfo : {&wow, &wowDrift, &flutter, &flutterDrift})
        lfo->setRate (frameRate);
    wowDrift.setFrequency (0.8f);
    flutterDrift.setFrequency (3.5f);
    wowSmoother.sampleRate = flutterSmoother.sampleRate = frameRate;
    wowSmoother.setLowPass (1.7f, 1.2f);
    flutterSmoother.setLowPass (2.5f, 1.0f);
}

void PellTapeSim::reset()
{
    clearState_();
}

// Also runs on the audio thread, when processFrame takes a pending reset. The smoothed gains and
// currentDelay keep their values.
void PellTapeSim::clearState_()
{
    voicing.clear();
    for (auto* f : {&playbackLowPass, &playbackHighPass, &preEmphasis, &deEmphasis})
        f->clear();
    wowSmoother.clear();
    flutterSmoother.clear();
    meters.reset();
    for (auto& d : wowDelays)
        d->clear();
    oversampler.reset();
    // Only the phases restart. The random-step oscillators draw from the process-wide
    // NoiseGenerator, which is not rewound, so their drift need not repeat after a reset.
    for (auto* lfo : {&wow, &wowDrift, &flutter, &flutterDrift})
    {
        lfo->setPhase (startPhase);
        lfo->next();
    }
}

void PellTapeSim::setMode (int newMode)
{
    // Setting the current mode again does nothing, so a repeated 1 does not reset a running tape.
    if (mode.load() == newMode)
        return;
    // The reset is asked for before the mode is published, so a frame that sees the tape on also
    // sees the reset.
    if (newMode == 1)
        resetRequest.request();
    mode.store (newMode, std::memory_order_release);
}

void PellTapeSim::updateVoicing()
{
    std::lock_guard<std::mutex> lock (writerLock);
    updateVoicing_();
}

PellTapeSim::Coefficients PellTapeSim::designedCoefficients() const
{
    std::lock_guard<std::mutex> lock (writerLock);
    return designed;
}

// The caller holds writerLock, which is not recursive; code without the lock goes through
// updateVoicing instead.
void PellTapeSim::updateVoicing_()
{
    const bool over = bias == 1;
    // A speed outside 0..2 falls back to the first entry, 15 IPS.
    const SpeedVoicing& s = speeds[(speed >= 0 && speed <= 2) ? speed : 0];
    const float biasOffset = over ? 7.0f : 0.0f;

    Biquad voicingFilter;
    voicingFilter.sampleRate = sampleRate;
    if (over)
        voicingFilter.setPeak (-0.7f, 370.0f, 0.4f);
    else
        voicingFilter.setPeak (-1.4f, 340.0f, 0.45f);

    FirstOrderFilter lowPass, highPass, pre, de;
    lowPass.sampleRate = highPass.sampleRate = pre.sampleRate = de.sampleRate = sampleRate;
    lowPass.setLowPass (s.lowPass);
    // With bias on, 15 IPS gives 24 + 1.0 * 7 = 31, and 30 IPS gives 36 + 0.5 * 7 = 39.5.
    highPass.setHighPass (s.highPass + s.highPassBiasFactor * biasOffset);

    // At 15 IPS the depth is 17 dB, a g of about 7.08; with bias on it is 8 dB, about 2.51.
    const double depthDb = s.depthDb - (over ? 9.0 : 0.0);
    const double g = std::pow (10.0, depthDb / 20.0);
    const double w = s.corner;
    // The two filters get the same coefficient pairs in swapped order, so each is designed as the
    // other's inverse. Change one and the other must follow, or the pair no longer cancels around
    // the saturation.
    pre.designMatched (g, w * g, 1.0, w * g);
    de.designMatched (1.0, w * g, g, w * g);

    Coefficients c;
    c.voicing[0] = c.voicing[1] = BiquadCoefficients::of (voicingFilter);
    c.playbackLowPass[0] = c.playbackLowPass[1] = FirstOrderCoefficients::of (lowPass);
    c.playbackHighPass[0] = c.playbackHighPass[1] = FirstOrderCoefficients::of (highPass);
    c.preEmphasis[0] = c.preEmphasis[1] = FirstOrderCoefficients::of (pre);
    c.deEmphasis[0] = c.deEmphasis[1] = FirstOrderCoefficients::of (de);
    designed = c;
    exchange.publish (designed);
}

float PellTapeSim::setNormalisedParameter (int index, bool onlyConvert, float normalised)
{
    return applyNormalised (tapeParameters, index, onlyConvert, normalised);
}

float PellTapeSim::setParameter (int index, bool onlyConvert, float value)
{
    // The table is read before the switch can reject anything, so index has to be a valid row even
    // for a pure conversion.
    const float n = tapeParameters[index].toNormalised (value);
    if (onlyConvert)
        return n;
    const float v = value;

    switch (index)
    {
        case rowRecordLevel:
            recordGainTarget.store (std::pow (10.0f, v / 20.0f), std::memory_order_relaxed);
            break;
        case rowPlaybackLevel:
            playbackGainTarget.store (std::pow (10.0f, v / 20.0f), std::memory_order_relaxed);
            break;
        case rowSpeed:
        case rowBias:
        {
            // The lock spans both the new setting and the redesign, so the published set matches
            // the stored speed and bias. The cast drops any fraction.
            std::lock_guard<std::mutex> lock (writerLock);
            (index == rowSpeed ? speed : bias) = (int)v;
            updateVoicing_();
            break;
        }
        case rowNoiseLevel:
        {
            // The hum-and-hiss generator behind this row is never run; its settings are kept.
            std::lock_guard<std::mutex> lock (writerLock);
            noiseLevelTarget = n * 0.0005f;
            noiseOn = v > 0.01f;
            break;
        }
        case rowMeterMode:
            meters.setMode (v >= 0.5f ? 1 : 0);
            break;
        case rowWowFlutter:
            // Squaring gives finer control at the low end: a normalised 0.5 becomes a depth of
            // 0.25.
            depth.store (n * n, std::memory_order_relaxed);
            break;
        case rowMeterCalibration:
            meters.setCalibration (v);
            break;
        case rowMeterFullScale:
            // The added 1.5 is the same offset that getMeterLevel subtracts from its reading.
            meters.setFullScale (v + 1.5f);
            break;
        case rowOversampling:
            oversampling.store (v > 0.5f, std::memory_order_relaxed);
            break;
        case rowBlend:
        {
            std::lock_guard<std::mutex> lock (writerLock);
            blendTarget = n; // stored only
            break;
        }
        default:
            break;
    }
    return n;
}

void PellTapeSim::processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int)
{
    // The mode is read before the reset request, mirroring the opposite order in setMode. The
    // acquire load pairs with the release store there; swapping these two steps could let a frame
    // start the tape on old state.
    const bool running = mode.load (std::memory_order_acquire) == 1;
    if (resetRequest.takePending())
        clearState_();
    bool changed = false;
    const Coefficients& c = exchange.read (changed);
    if (changed)
    {
        // New designs are loaded even while the tape is off, so it starts with current filters
        // when switched on.
        loadCoefficients (voicing, c.voicing);
        loadCoefficients (playbackLowPass, c.playbackLowPass);
        loadCoefficients (playbackHighPass, c.playbackHighPass);
        loadCoefficients (preEmphasis, c.preEmphasis);
        loadCoefficients (deEmphasis, c.deEmphasis);
    }
    meters.beginFrame();

    const int channels = channelCount.load (std::memory_order_relaxed);
    ranLast = running;
    if (running)
    {
        processRunning_ (outputs, inputs, channels);
        return;
    }

    for (int k = 0; k < channels; ++k)
        meters.decayFrame (k);
    // With oversampling selected, the stopped tape still sends its input through the oversampler's
    // bypass delay rather than copying it straight.
    if (!oversampling.load (std::memory_order_relaxed))
    {
        for (int k = 0; k < channels; ++k)
            outputs[k].copyFrom (inputs[k]);
        return;
    }
    Lanes in[frameSize], out[frameSize];
    const bool stereo = channels >= 2;
    for (int i = 0; i < frameSize; ++i)
        in[i] = lanes::stereo (inputs[0].data[i], stereo ? inputs[1].data[i] : 0.0f);
    oversampler.bypass (out, in);
    for (int i = 0; i < frameSize; ++i)
    {
        outputs[0].data[i] = out[i][0];
        if (stereo)
            outputs[1].data[i] = out[i][1];
    }
}

void PellTapeSim::processRunning_ (FrameBuffer* outputs, const FrameBuffer* inputs, int channels)
{
    recordGain = smoothGain (recordGain, recordGainTarget.load (std::memory_order_relaxed));
    playbackGain = smoothGain (playbackGain, playbackGainTarget.load (std::memory_order_relaxed));
    // 1.162 adds about 1.3 dB. At a record gain of 1, R is therefore already above unity and P
    // becomes playbackGain * 1.011; at R = 2 the factor is 1.07.
    const float R = recordGain * 1.162f;
    // The playback level rises by 7% of the record level's excess over unity.
    const float P = R > 1.0f ? playbackGain * (1.0f + 0.07f * (R - 1.0f)) : playbackGain;

    const bool stereo = channels >= 2;
    // The inputs are copied out in full before any output is written, so the frames may share
    // buffers. The meters see this scaled signal, ahead of pre-emphasis and saturation.
    FrameBuffer recorded[2];
    for (int k = 0; k < channels; ++k)
        recorded[k].scaleFrom (inputs[k], R);
    meters.processMono (recorded, channels);

    // The loops run on local copies of the filters, whose states are written back below. A filter
    // added here must also be settled and stored there, or it would restart from old state each
    // frame.
    lanes::FirstOrder pre = preEmphasis, de = deEmphasis, lowPass = playbackLowPass,
                      highPass = playbackHighPass;
    lanes::Biquad voice = voicing;
    const lanes::SineKnee tape = saturation;

    Lanes y[frameSize];
    for (int i = 0; i < frameSize; ++i)
        y[i] = pre.process (lanes::stereo (recorded[0].data[i], stereo ? recorded[1].data[i] : 0.0f));

    if (oversampling.load (std::memory_order_relaxed))
    {
        // The history has to be taken before downsample writes its result over y.
        oversampler.storeHistory (y);
        oversampler.upsample (y, work);
        for (auto& v : work)
            v = tape.process (v);
        oversampler.downsample (y, work);
    }
    else
    {
        for (auto& v : y)
            v = tape.process (v);
    }

    const Lanes playback = lanes::splat (P);
    float* outL = outputs[0].data;
    // In mono the right lane lands in this scratch buffer, which keeps the loop below free of a
    // channel test.
    alignas (16) float monoScratch[frameSize];
    float* outR = stereo ? outputs[1].data : monoScratch;
    for (int i = 0; i < frameSize; ++i)
    {
        Lanes v = de.process (y[i]) * playback;
        v = voice.process (highPass.process (lowPass.process (v)));
        outL[i] = v[0];
        outR[i] = v[1];
    }

    voice.settleState();
    for (auto* f : {&pre, &de, &lowPass, &highPass})
        f->settleState();
    oversampler.settleState();
    preEmphasis = pre;
    deEmphasis = de;
    playbackLowPass = lowPass;
    playbackHighPass = highPass;
    voicing = voice;

    const float depthNow = depth.load (std::memory_order_relaxed);
    // At depth 0 the delay lines are neither written nor read, so the frame leaves without the
    // delay of at least one sample that wow and flutter bring.
    if (depthNow > 0.0f)
        applyWowFlutter_ (outputs, channels, depthNow);
}

void PellTapeSim::applyWowFlutter_ (FrameBuffer* outputs, int channels, float depthNow)
{
    const float wowDriftValue = wowSmoother.processSample (wowDrift.next());
    // The drift is applied before wow.next(), so it already affects this frame's step.
    wow.setFrequency (0.8f + 0.2f * wowDriftValue);
    // The offset, just above 1, keeps w positive for a sine within -1..1; the flutter offset below
    // does the same for f.
    const float w = wow.next() + 1.02f;
    const float flutterDriftValue = flutterSmoother.processSample (flutterDrift.next());
    flutter.setFrequency (11.0f + 1.6f * flutterDriftValue);
    const float f = flutter.next() + 1.05f;

    const float rate = audioSampleRate.load (std::memory_order_relaxed);
    // At 48 kHz and full depth, sines at zero give (1.05 * 0.0004 + 1.02 * 0.007) * 48000, about
    // 363 samples, and both peaks about 718, far below the 16384 asked for. fmax holds the delay
    // at one sample or more, and yields 1 if the product is not a number.
    const float target = std::fmax (1.0f, (f * 0.0004f + w * 0.007f) * depthNow * rate);
    // The frame goes into the delay line first, because the read that follows overwrites the same
    // buffer.
    wowDelays[0]->writeFrame (outputs[0]);
    const int next = wowDelays[0]->readModulated (outputs[0], currentDelay, target, 1.0f);
    if (channels >= 2)
    {
        wowDelays[1]->writeFrame (outputs[1]);
        wowDelays[1]->readModulated (outputs[1], currentDelay, target, 1.0f);
    }
    // Stored only after both channels have been read, so left and right glide from the same
    // starting delay and stay aligned.
    currentDelay = next;
}

float PellTapeSim::getMeterLevel (int meterIndex)
{
    if (meterIndex != 0 && meterIndex != 1)
        return 0.0f;
    // In mono both meter indices report channel 0.
    const int k = channelCount.load (std::memory_order_relaxed) < 2 ? 0 : meterIndex;
    const float level = meters.level (k);
    // Floored like meterDecibels (a level that is not a number included), 1.5 dB lower.
    return meterDecibels (level) - 1.5f;
}

void PellTapeSim::decayMeters (int elapsedMs)
{
    meters.requestDecay (elapsedMs);
}
} // namespace QM_DSP_PATH
