#pragma once

// Conversions between engine values (dB, percent, choice numbers) and normalised values 0..1,
// through the engine parameter table of an effect type. The product's DSP library defines them;
// both answer -1000 for an effect type without a table. Pure, allocation-free, any thread.
float engineParameterToNormalised (int effectTypeId, int engineIndex, float value);
float engineParameterFromNormalised (int effectTypeId, int engineIndex, float normalised);
