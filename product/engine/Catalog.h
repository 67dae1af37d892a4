#pragma once

#include "framework/plugin/PluginCatalog.h"

// The product's catalog: one prototype, the desk "KX_MORVIKET", whose parameter ids are the
// vocabulary of presets, states, host automation and the editor.
class Catalog : public zq::PluginCatalog
{
public:
    Catalog();
};

namespace desk
{
inline const char* const classId = "KX_MORVIKET";
constexpr int effectTypeId = 407;
// Engine index of the plug-in power: the engine's on/off mode, not a table row.
constexpr int powerEngineIndex = 10000;
} // namespace desk
