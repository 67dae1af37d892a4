#include "product/dsp/ConsoleTape.h"
#include "product/dsp/EngineParameters.h"

// The one place that knows which effect types have a parameter table. Each effect type's rows
// live with the effect that owns them; add its case here when the effect joins the library.
const EngineParameterInfo* engineParameterTable (int effectTypeId)
{
    switch (effectTypeId)
    {
        case consoleTapeEffectTypeId:
            return ConsoleTape::parameterTable();
        default:
            return nullptr;
    }
}
