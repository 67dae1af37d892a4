#pragma once

#include "family/QuibsParameterIds.h"

// The desk's parameter ids, as presets, states, host automation and the editor's layout store
// and name them. Plain C++, so the layout tables can use them too; a misspelt id does not compile.
namespace desk::ids
{
using QuibsParameterIds::power;
inline constexpr const char* consolePower = "console_power";
inline constexpr const char* consoleModel = "console_model";
inline constexpr const char* inputTrim = "input_trim";
inline constexpr const char* micPreEnable = "mic_pre_enable";
inline constexpr const char* mixLevel = "mix_level";
inline constexpr const char* toleranceEnable = "tolerance_enable";
inline constexpr const char* instanceId = "instance_id";
inline constexpr const char* meterInputMode = "meter_input_mode";
inline constexpr const char* meterOutputMode = "meter_output_mode";
inline constexpr const char* tapePower = "tape_power";
inline constexpr const char* recLevel = "rec_level";
inline constexpr const char* playLevel = "play_level";
inline constexpr const char* tapeSpeed = "tape_speed";
inline constexpr const char* bias = "bias";
inline constexpr const char* wowFlutter = "wow_flutter";
inline constexpr const char* meterTapeMode = "meter_tape_mode";
inline constexpr const char* meterTapeSource = "meter_tape_source";
inline constexpr const char* linkTapeLevels = "link_tape_levels";
} // namespace desk::ids
