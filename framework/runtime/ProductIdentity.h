#pragma once

namespace zq
{
// The product's display name and version: fixed texts of the start-up messages, folder alerts,
// the preset library, the application and the version text.
inline constexpr const char* productDisplayName = "Quib MORVIKET";
inline constexpr const char* productVersion = "1.2.5";
} // namespace zq
