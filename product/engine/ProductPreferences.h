#pragma once

// Ids of the product's own preferences (registered by the product resources).
namespace productPreferences
{
enum Id
{
    wheelsAnimationMode = 1,
    meterCalibration = 2,   // int: round(dB * 1000) + 1000000
    oversamplingEnable = 3, // bool: engine row 19
};

constexpr int meterCalibrationDefault = 986000; // -14 dB
} // namespace productPreferences
