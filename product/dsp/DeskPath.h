#pragma once

#include "product/dsp/TEffect.h"

#include <memory>

// The desk's audio code exists once for every x86-64 processor and, where the build has it, once
// more for x86-64-v3 processors (AVX2, FMA, BMI2), compiled without fused multiply-adds so that
// both give the same samples. The fastest path the processor runs is chosen once, at the first
// desk made.
enum class DeskPath
{
    baseline,
    x86_64_v3
};

// Whether this build has the path and this processor runs it.
bool deskPathRuns (DeskPath path);

// The path createConsoleTape() takes.
DeskPath fastestDeskPath();

// A desk on the given path; null when the path does not run here.
std::unique_ptr<TEffect> createConsoleTape (DeskPath path);
