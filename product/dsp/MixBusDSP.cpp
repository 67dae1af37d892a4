/*
 * Runs audio through a modelled console channel or bus: low-frequency clip, pre-emphasis, main
 * clip, voicing and tolerance filters, output clip, two high-passes, de-emphasis, then crosstalk
 * between left and right. Settings that shape the filters are changed under writerLock, and
 * setConsoleModel_ redoes the whole design and publishes it through exchange. processFrame picks a
 * new design up at the start of a frame. Gains travel as atomic targets that are smoothed frame by
 * frame, and meter settings go through the meter bank.
 */
#include "product/dsp/MixBusDSP.h"

#include "product/dsp/DelayItem.h"

#include <cmath>

inline namespace QM_DSP_PATH
{

using lanes::Lanes;

namespace
{
// setParameter uses the same index for this table and for its switch over the row constants, so
// the order here must match those constants.
const EngineParameterInfo mixBusParameters[MixBusDSP::rowCount] = {
    {mapStepped, 0.0f, 2.0f, "Console model", nullptr},
    {mapLinear, -6.0f, 6.0f, "Input Trim", "dB"},
    {mapLinear, -6.0f, 6.0f, "Mix Level", "dB"},
    {mapStepped, 0.0f, 1.0f, "Tolerance On/Off", nullptr},
    {mapStepped, 0.0f, 1.0f, "VU/PPM", nullptr},
    {mapStepped, 0.0f, 15.0f, "Instance count", nullptr},
    {mapStepped, 0.0f, 1.0f, "Power", nullptr},
    {mapStepped, 0.0f, 1.0f, "Channel/Bus", nullptr},
    {mapLinear, -36.0f, 0.0f, "Meter calibration", "dB"},
    {mapLinear, 0.0f, 24.0f, "Fondo scala meter", "dB"},
};

// Component tolerances: a section of instance i takes the eight entries from 4*i, the first four
// for its left channel, the next four for its right one.
const float toleranceTable[68] = {
    1.0f,    1.0f,    1.0f,    1.0f,    1.01f,   0.99f,   1.04f,   1.02f,   0.96f,   0.98f,
    1.02f,   1.01f,   0.9634f, 0.9721f, 0.9844f, 1.0179f, 0.9628f, 0.9653f, 1.0146f, 0.9856f,
    1.0274f, 0.9857f, 0.964f,  0.9876f, 0.9624f, 0.9794f, 1.0372f, 1.027f,  0.9634f, 0.9805f,
    1.0049f, 1.0305f, 1.0012f, 1.0086f, 1.0095f, 1.0001f, 0.976f,  0.9876f, 0.9788f, 0.9632f,
    1.0286f, 1.0263f, 0.9764f, 1.0128f, 1.0063f, 0.9835f, 1.0251f, 0.9932f, 0.9667f, 1.0375f,
    1.0008f, 1.0221f, 0.9766f, 1.0178f, 1.0044f, 0.9799f, 0.9632f, 1.0363f, 0.9883f, 1.0196f,
    0.9875f, 1.0322f, 0.9833f, 0.9995f, 1.0371f, 0.9741f, 0.9796f, 0.9841f,
};

// What sets one console model apart from another; setConsoleModel_ combines it with mix level,
// tolerance factors and role.
struct ModelConstants
{
    float lowFrequencyFactor;
    float emphasisFrequency; // 0: no pre- and de-emphasis
    float emphasisRatio;
    float mainPositiveLimit; // divided by C
    float outputLimit;
    float crosstalkFrequency;
    float crosstalkLevel[2]; // channel role, bus role
};

// Indexed by console model. The first row has no emphasis, and in each row the bus role leaks more
// than the channel role.
const ModelConstants models[3] = {
    {4.0f, 0.0f, 1.0f, 3.4f, 1.52f, 100.0f, {0.0002511887f, 0.0019952620f}},
    {1.0f, 2700.0f, 2.0f, 2.4f, 1.42f, 4000.0f, {0.001f, 0.0158489328f}},
    {8.0f, 3700.0f, 1.3f, 2.8f, 1.42f, 1500.0f, {0.0019952620f, 0.0316227749f}},
};

// The three-hertz low-pass of the low-frequency stage is designed for this rate at every rate.
constexpr float lowFrequencyDesignRate = 44100.0f;

// The tolerance filter's corner stays below half the sample rate, where the prewarp is defined.
constexpr double highestDesignFraction = 0.49;

double prewarp (double f, double rate)
{
    // Gives the analogue frequency that the bilinear transform maps back to f: 19500 Hz at a rate
    // of 44100 becomes about 76 kHz. The tangent runs away as f nears half the rate, so f must
    // stay below it.
    return rate / M_PI * std::tan (M_PI * f / rate);
}
} // namespace

MixBusDSP::MixBusDSP()
{
    for (auto& d : crosstalkDelays)
        d = std::make_unique<BasicDelay> (1024, false);
    // These limits are the same for every model and are not part of the published design, so they
    // are set only here.
    lowFrequencyClip.positive = lanes::splat (0.35f);
    lowFrequencyClip.negative = lanes::splat (-0.35f);
    setConsoleModel (0);
    // The designs made here are for a rate of 1 Hz; prepare has to be called with the real rate
    // before frames are processed.
    MixBusDSP::prepare (2, 2, 1.0f);
    meters.setMode (0);
    reset();
}

MixBusDSP::~MixBusDSP() = default;

const EngineParameterInfo* MixBusDSP::parameterTable()
{
    return mixBusParameters;
}

void MixBusDSP::getInfo (EffectInfo& info)
{
    info.parameters = mixBusParameters;
    info.parameterCount = rowCount;
    info.reservedValue = 1;
    info.reservedFlag = false;
    info.latencySamples = 0;
}

void MixBusDSP::prepare (int numInputs, int, float rate)
{
    // Anything below two inputs runs as mono, anything above as stereo.
    channelCount.store (numInputs < 2 ? 1 : 2, std::memory_order_relaxed);
    meters.prepare (rate);
    std::lock_guard<std::mutex> lock (writerLock);
    sampleRate = rate;
    // Every rate-dependent design is redone even though the model is unchanged. The filters
    // receive it at the next frame, and their memory is not cleared here.
    setConsoleModel_ (model);
}

void MixBusDSP::reset()
{
    clearState_();
}

void MixBusDSP::clearState_()
{
    // Only memory is cleared: filter states, crosstalk echoes and meters. Coefficients, settings
    // and the smoothed gains stay. Since processFrame works on the same states, this must not run
    // beside it.
    for (auto* f : {&lowPass, &voicing, &tolerance})
        f->clear();
    for (auto* f : {&highPass1, &highPass2, &preEmphasis, &deEmphasis, &crosstalkHighPass})
        f->clear();
    for (auto& d : crosstalkDelays)
        d->clear();
    meters.reset();
}

void MixBusDSP::setMode (int newMode)
{
    if (mode.load() == newMode)
        return;
    // The states belong to the processing, so the clearing is only requested here and done at the
    // start of the next frame. Leaving mode 1 clears nothing.
    if (newMode == 1)
        resetRequest.request();
    mode.store (newMode);
}

void MixBusDSP::setConsoleModel (int newModel)
{
    std::lock_guard<std::mutex> lock (writerLock);
    setConsoleModel_ (newModel);
}

int MixBusDSP::getConsoleModel() const
{
    std::lock_guard<std::mutex> lock (writerLock);
    return model;
}

MixBusDSP::Coefficients MixBusDSP::designedCoefficients() const
{
    std::lock_guard<std::mutex> lock (writerLock);
    // The newest design, which can be ahead of the one processFrame has loaded.
    return designed;
}

void MixBusDSP::setConsoleModel_ (int newModel)
{
    // The caller must hold writerLock already; taking it again here would deadlock. A model
    // outside 0 to 2 is kept and reported as given, but designed with the constants of model 0.
    model = newModel;
    const int m = (model >= 0 && model <= 2) ? model : 0;
    const ModelConstants& k = models[m];
    const double rate = sampleRate;
    const float G = std::pow (10.0f, mixLevel / 20.0f);
    // C lowers the main clip's positive limit as the mix level rises. For model 0 it is about 1.51
    // at 0 dB, a limit of 2.25, and about 4.57 at +6 dB, a limit of 0.74.
    const float C = std::pow (10.0f, (1.6f * mixLevel + 3.6f) / 20.0f);

    float factors[8];
    // Instance 15 reads entries 60 to 67, the end of the table, so the instance must stay within 0
    // to 15. The right channel of one instance shares its factors with the left channel of the
    // next.
    for (int i = 0; i < 8; ++i)
        factors[i] = toleranceOn ? toleranceTable[4 * instance + i] : 1.0f;

    Coefficients c;
    c.channelRole = role != 1;
    c.lowFrequencyFactor = k.lowFrequencyFactor;
    // The 2 ms are cut to whole samples: 88 at 44100 Hz.
    c.crosstalkDelay = (int)(sampleRate * 0.002f);

    Biquad lowPass3Hz;
    // With the design rate fixed, the real corner moves with the sample rate: at 88200 Hz these
    // coefficients act near 6 Hz.
    lowPass3Hz.sampleRate = lowFrequencyDesignRate;
    lowPass3Hz.setLowPass (3.0f, 1.0f);
    c.lowPass[0] = c.lowPass[1] = BiquadCoefficients::of (lowPass3Hz);

    c.mainPositiveLimit = k.mainPositiveLimit / C;
    // The clip is lopsided: the positive side bends from 0 on, the negative one only from -8.
    // processFrame relies on this to skip the negative side in most frames.
    c.mainPositiveKnee = 0.0f;
    c.mainNegativeKnee = -8.0f;
    c.mainNegativeLimit = -10.0f;
    c.outputNegativeLimit = -k.outputLimit;

    FirstOrderFilter highPass;
    highPass.sampleRate = sampleRate;
    highPass.setHighPass (13.0f);

    // Model 0's voicing uses no tolerance factors, so it is designed once and copied to both
    // channels.
    Biquad dualShelf;
    dualShelf.sampleRate = sampleRate;
    if (m == 0)
        dualShelf.setDualShelf (150.0f, 1.035142183f, 3000.0f, 0.9332543f);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float a = factors[4 * ch], b = factors[4 * ch + 1], cc = factors[4 * ch + 2],
                    d = factors[4 * ch + 3];

        FirstOrderFilter pre, de;
        pre.sampleRate = de.sampleRate = sampleRate;
        if (k.emphasisFrequency > 0.0f)
        {
            // The de-emphasis takes the reciprocal ratio at the same frequency: model 1 with
            // factors of 1 has 2 before the clips and 0.5 after them.
            pre.setShelf (k.emphasisFrequency * a, k.emphasisRatio * b);
            de.setShelf (k.emphasisFrequency * a, 1.0f / (k.emphasisRatio * b));
        }
        c.preEmphasis[ch] = FirstOrderCoefficients::of (pre);
        c.deEmphasis[ch] = FirstOrderCoefficients::of (de);
        c.highPass[ch] = FirstOrderCoefficients::of (highPass);
        c.outputPositiveLimit[ch] = k.outputLimit * cc;

        // Model 2 sets no voicing and keeps the filter's initial coefficients.
        Biquad voicingFilter;
        voicingFilter.sampleRate = sampleRate;
        if (m == 0)
            voicingFilter.copyCoefficientsFrom (dualShelf);
        else if (m == 1)
            voicingFilter.setPeak (0.7f * cc, 4000.0f * d, 0.4f * b);
        c.voicing[ch] = BiquadCoefficients::of (voicingFilter);

        // Tolerance filter.
        const float x = (b - 1.0f) * 80.0f * G;
        // At 44100 Hz the limit is 21609 Hz and the corner stays at 19500 * cc; at 32000 Hz it is
        // held at 15680 Hz.
        const double corner = std::fmin (19500.0 * cc, highestDesignFraction * rate);
        const float f = (float)prewarp (corner, rate);
        Biquad toleranceFilter;
        toleranceFilter.sampleRate = sampleRate;
        // The first factor picks the filter type and the second its gain. Instance 1 at 0 dB mix
        // level: the left channel has a = 1.01 and b = 0.99, so x = -0.8 and the shelf gets -2;
        // the right one has 0.96 and 0.98, so x = -1.6 and the peak gets -0.96. With tolerance off
        // x is 0.
        if (a >= 1.0f)
            toleranceFilter.setHighShelf (x < 0.0f ? 2.5f * x : x, f, 1.0f, 1.0f);
        else
            toleranceFilter.setPeak (x < 0.0f ? 0.6f * x : x, f, 2.0f);
        c.tolerance[ch] = BiquadCoefficients::of (toleranceFilter);
        c.toleranceDesignFrequency[ch] = f;

        FirstOrderFilter crosstalk;
        crosstalk.sampleRate = sampleRate;
        crosstalk.setHighPass (k.crosstalkFrequency * b);
        c.crosstalkHighPass[ch] = FirstOrderCoefficients::of (crosstalk);
    }
    // One amount serves both directions, so only the left channel's third factor counts.
    c.crosstalkAmount = factors[2] * k.crosstalkLevel[role == 1 ? 1 : 0];

    designed = c;
    // Still under writerLock, so designs are published one at a time and in the order of the
    // changes.
    exchange.publish (designed);
}

float MixBusDSP::setNormalisedParameter (int index, bool onlyConvert, float normalised)
{
    return applyNormalised (mixBusParameters, index, onlyConvert, normalised);
}

float MixBusDSP::setParameter (int index, bool onlyConvert, float value)
{
    // The table is read before the switch, so an index outside the rows is not caught by the
    // default case; the caller must pass a valid one.
    const float n = mixBusParameters[index].toNormalised (value);
    if (onlyConvert)
        return n;
    const float v = value;

    // A setting the designs are made from: changed under the writer lock, then the designs redone.
    const auto redesign = [this] (auto change)
    {
        std::lock_guard<std::mutex> lock (writerLock);
        change();
        setConsoleModel_ (model);
    };

    switch (index)
    {
        case rowModel:
        {
            std::lock_guard<std::mutex> lock (writerLock);
            // An unchanged model is not designed again.
            if ((int)v != model)
                setConsoleModel_ ((int)v);
            break;
        }
        case rowInputTrim:
            // The trim is in none of the designs, so storing a target is enough and no lock is
            // needed.
            inputGainTarget.store (std::pow (10.0f, v / 20.0f), std::memory_order_relaxed);
            break;
        case rowMixLevel:
            redesign (
                [&]
                {
                    // The mix level counts twice: in the designs, through the clip limit and the
                    // tolerance gain, and as the gain that processFrame smooths towards.
                    mixLevel = v;
                    mixGainTarget.store (std::pow (10.0f, v / 20.0f), std::memory_order_relaxed);
                });
            break;
        case rowTolerance:
            redesign ([&] { toleranceOn = v > 0.5f; });
            break;
        case rowMeterMode:
            meters.setMode (v >= 0.5f ? 1 : 0);
            break;
        case rowInstance:
            redesign ([&] { instance = (int)v; });
            break;
        case rowPower:
            power.store ((int)v, std::memory_order_relaxed);
            break;
        case rowRole:
            redesign ([&] { role = (int)v; });
            break;
        case rowMeterCalibration:
            meters.setCalibration (v);
            break;
        case rowMeterFullScale:
            meters.setFullScale (v);
            break;
        default:
            break;
    }
    return n;
}

void MixBusDSP::applyCoefficients_ (const Coefficients& c)
{
    channelRole = c.channelRole;
    lowFrequencyFactor = c.lowFrequencyFactor;
    crosstalkAmount = c.crosstalkAmount;
    crosstalkDelay = c.crosstalkDelay;
    // Both channels share one vector, so a stage can be left out only when it is flat in both; one
    // active channel makes both run.
    emphasisFlat = c.preEmphasis[0].isFlat() && c.preEmphasis[1].isFlat() && c.deEmphasis[0].isFlat() &&
                   c.deEmphasis[1].isFlat();
    toleranceFlat = c.tolerance[0].isFlat() && c.tolerance[1].isFlat();
    loadCoefficients (lowPass, c.lowPass);
    loadCoefficients (voicing, c.voicing);
    loadCoefficients (tolerance, c.tolerance);
    loadCoefficients (highPass1, c.highPass);
    loadCoefficients (highPass2, c.highPass);
    loadCoefficients (preEmphasis, c.preEmphasis);
    loadCoefficients (deEmphasis, c.deEmphasis);
    loadCoefficients (crosstalkHighPass, c.crosstalkHighPass);
    mainClip.setup (c.mainPositiveLimit, c.mainNegativeLimit, c.mainPositiveKnee, c.mainNegativeKnee);
    outputClip.positive = lanes::stereo (c.outputPositiveLimit[0], c.outputPositiveLimit[1]);
    outputClip.negative = lanes::splat (c.outputNegativeLimit);
}

void MixBusDSP::processFrame (FrameBuffer* outputs, const FrameBuffer* inputs, int)
{
    // A pending reset comes first, so that this frame already starts from cleared states.
    if (resetRequest.takePending())
        clearState_();
    bool changed = false;
    const Coefficients& c = exchange.read (changed);
    if (changed)
        applyCoefficients_ (c);
    // Runs before the power check, so that meter settings and decays are taken up while the unit
    // is off as well.
    meters.beginFrame();

    inputGain = smoothGain (inputGain, inputGainTarget.load (std::memory_order_relaxed));
    mixGain = smoothGain (mixGain, mixGainTarget.load (std::memory_order_relaxed));

    const int channels = channelCount.load (std::memory_order_relaxed);
    // Switched off, the input passes unchanged and the meters fall. The filters are not run, and
    // their states wait as they are until power returns.
    if (power.load (std::memory_order_relaxed) == 0)
    {
        for (int k = 0; k < channels; ++k)
        {
            meters.decayFrame (k);
            outputs[k].copyFrom (inputs[k]);
        }
        return;
    }

    const bool stereo = channels >= 2;
    // The smoothed gain settles on its target, after which its fifth root is not worked out again.
    if (mixGain != rootedMixGain)
    {
        rootedMixGain = mixGain;
        mixGainFifthRoot = std::pow (mixGain, 0.2f);
    }
    // Only the channel role applies the input trim and a fifth of the mix level in decibels: +5 dB
    // of mix level adds 1 dB here. In the bus role this gain is 1.
    const float postGain = channelRole ? inputGain * mixGainFifthRoot : 1.0f;
    const Lanes post = lanes::splat (postGain);
    // The sign is negative, so the low-passed signal is taken away from the input; the clip in the
    // loop below limits that to 0.35.
    const Lanes lowFrequencyGain = lanes::splat (-lowFrequencyFactor * mixGain);
    const float* inL = inputs[0].data;
    const float* inR = stereo ? inputs[1].data : inputs[0].data;
    float* outL = outputs[0].data;
    // In mono the right lane is fed with zeros, and its results need somewhere to go.
    alignas (16) float monoScratch[frameSize];
    float* outR = stereo ? outputs[1].data : monoScratch;
    FrameBuffer metered[2];

    // Working copies, so that the states stay in registers while the outputs are written.
    lanes::Biquad lp = lowPass, voice = voicing, tol = tolerance;
    lanes::FirstOrder hp1 = highPass1, hp2 = highPass2, pre = preEmphasis, de = deEmphasis;
    const lanes::SineKnee clip = mainClip;
    const lanes::HardClip lowClip = lowFrequencyClip, outClip = outputClip;

    // Stage by stage over the frame, so that each loop carries only a few recursions and the
    // processor overlaps consecutive samples. Flat filters (no emphasis, tolerance off) are not
    // run; they take the state that running them would give them.
    Lanes y[frameSize];
    // All input is read into y before any output is written, so an output may be the same frame as
    // its input.
    for (int i = 0; i < frameSize; ++i)
    {
        const Lanes x = lanes::stereo (inL[i], stereo ? inR[i] : 0.0f);
        const Lanes v = (lowClip.process (lp.process (x) * lowFrequencyGain) + x) * post;
        // The meters see the signal after the gains but before the emphasis and the main clip.
        metered[0].data[i] = v[0];
        metered[1].data[i] = v[1];
        y[i] = v;
    }
    // A flat filter's last input and output are both the last sample. Leaving the old state would
    // cause a jump when a later design switches the emphasis on.
    if (emphasisFlat)
        pre.x1 = pre.y1 = y[frameSize - 1];
    else
        for (auto& v : y)
            v = pre.process (v);

    // The negative knee (-8) is seldom reached: its side is only worked out in frames that do.
    if (clip.reachesNegativeKnee (y, frameSize))
        for (auto& v : y)
            v = clip.process (v);
    else
        for (auto& v : y)
            v = clip.processPositive (v);

    // The tolerance filter is second order, so its last two inputs are kept. They are the
    // voicing's results before the output clip, which is what the filter would have received.
    if (toleranceFlat)
    {
        Lanes previous{}, last{};
        for (auto& v : y)
        {
            previous = last;
            last = voice.process (v);
            v = outClip.process (last);
        }
        tol.x2 = tol.y2 = previous;
        tol.x1 = tol.y1 = last;
    }
    else
        for (auto& v : y)
            v = outClip.process (tol.process (voice.process (v)));

    for (int i = 0; i < frameSize; ++i)
    {
        // The high-passes remove the offset that the lopsided clip leaves. They follow the output
        // clip, so the final samples can go beyond its limit.
        const Lanes v = hp2.process (hp1.process (y[i]));
        y[i] = emphasisFlat ? v : de.process (v);
        outL[i] = y[i][0];
        outR[i] = y[i][1];
    }
    if (emphasisFlat)
        de.x1 = de.y1 = y[frameSize - 1];
    for (auto* f : {&lp, &voice, &tol})
        f->settleState();
    for (auto* f : {&hp1, &hp2, &pre, &de})
        f->settleState();
    // The loops advanced only the copies; without this step the next frame would start from the
    // old states.
    lowPass = lp;
    voicing = voice;
    tolerance = tol;
    highPass1 = hp1;
    highPass2 = hp2;
    preEmphasis = pre;
    deEmphasis = de;

    // metered lives only in this call, which is enough even for a deferred bank, since it copies
    // the magnitudes.
    meters.processMono (metered, channels);

    if (stereo && crosstalkAmount > 0.0f)
    {
        // a: the left output high-passed, b: the right one; each goes inverted into the other
        // channel, directly and as an echo 2 ms later at 0.4.
        FrameBuffer fromLeft, fromRight;
        lanes::FirstOrder leakFilter = crosstalkHighPass;
        // Both leaks are taken from the finished outputs before either is added, so neither
        // channel receives its own signal back through the other.
        for (int i = 0; i < frameSize; ++i)
        {
            const Lanes leak = leakFilter.process (lanes::stereo (outL[i], outR[i]));
            fromLeft.data[i] = leak[0];
            fromRight.data[i] = leak[1];
        }
        leakFilter.settleState();
        crosstalkHighPass = leakFilter;
        // The scaled, inverted frame feeds both paths, so an amount of 0.01 gives -0.01 directly
        // and -0.004 as the echo.
        fromRight.applyGain (-crosstalkAmount);
        outputs[0].add (fromRight);
        crosstalkDelays[0]->writeFrame (fromRight);
        crosstalkDelays[0]->readAdd (outputs[0], crosstalkDelay, 0.4f);
        fromLeft.applyGain (-crosstalkAmount);
        outputs[1].add (fromLeft);
        crosstalkDelays[1]->writeFrame (fromLeft);
        crosstalkDelays[1]->readAdd (outputs[1], crosstalkDelay, 0.4f);
    }
}

float MixBusDSP::getMeterLevel (int meterIndex)
{
    if (meterIndex != 0 && meterIndex != 1)
        return 0.0f;
    // In mono both indexes show meter 0.
    const int k = channelCount.load (std::memory_order_relaxed) < 2 ? 0 : meterIndex;
    const float level = meters.level (k);
    return meterDecibels (level);
}

void MixBusDSP::decayMeters (int elapsedMs)
{
    // The decay is only queued and takes effect at the start of the next frame, so the meters do
    // not fall while no frames are processed.
    meters.requestDecay (elapsedMs);
}
} // namespace QM_DSP_PATH
