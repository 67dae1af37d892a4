/*
 * Gives the base effect its fallback behaviour, and turns a normalised value into an engine value
 * through its table row before handing it to the virtual setParameter.
 */
#include "product/dsp/TEffect.h"

void TEffect::prepare (int, int, float) {}

void TEffect::getInfo (EffectInfo&) {}

float TEffect::applyNormalised (const EngineParameterInfo* table, int index, bool onlyConvert,
                                float normalised)
{
    const float v = table[index].fromNormalised (normalised);
    if (!onlyConvert)
        setParameter (index, false, v);
    return v;
}

float TEffect::setParameter (int, bool, float)
{
    return -1.0f;
}

void TEffect::setBpm (float) {}

float TEffect::getMeterLevel (int)
{
    return 0.0f;
}

void TEffect::setMode (int newMode)
{
    if (newMode == mode.load())
        return;
    // Stored before reset runs, so an override of reset already reads the new mode.
    mode.store (newMode);
    if (newMode == 1)
        reset();
}

void TEffect::decayMeters (int) {}

void TEffect::setFirstSetting (int value)
{
    firstSetting = value;
}

void TEffect::setSecondSetting (int value)
{
    secondSetting = value;
}
