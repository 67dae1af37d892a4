#pragma once

// The engine parameter table of a made-up effect type, for framework tests.
namespace fake
{
constexpr int effectTypeId = 901;

// Rows of the table (engine indexes).
enum Row
{
    gainRow = 0,      // linear, -12 .. 12 dB
    frequencyRow = 1, // exponential, 20 .. 20000 Hz
    qualityRow = 2,   // linear, 0.1 .. 10
    levelRow = 3,     // linear with off: -1000 at 0, else -24 .. 6 dB
    numRows = 4
};
} // namespace fake
