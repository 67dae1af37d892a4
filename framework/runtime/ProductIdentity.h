#pragma once

#include "qm_product_identity.h"

namespace zq
{
// The product's display name and version: fixed texts of the start-up messages, folder alerts,
// the preset library, the application and the version text. The build makes them from its
// project(), so the installation record it writes always names this version.
inline constexpr const char* productDisplayName = qm_generated::productName;
inline constexpr const char* productVersion = qm_generated::productVersion;
// major * 65536 + minor * 256 + patch: the version stored with banks and in preset databases.
inline constexpr int productVersionCode = qm_generated::productVersionCode;
inline constexpr int productBuildNumber = qm_generated::buildNumber;
inline constexpr const char* productBuildId = qm_generated::buildId;
} // namespace zq
