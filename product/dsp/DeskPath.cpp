#include "product/dsp/DeskPath.h"

#include "product/dsp/ConsoleTape.h"

#if QM_DSP_HAS_V3
// Defined in the object compiled for x86-64-v3 (CMakeLists.txt).
namespace pathV3
{
std::unique_ptr<TEffect> createConsoleTapeOnPath();
}
#endif

bool deskPathRuns (DeskPath path)
{
    switch (path)
    {
        case DeskPath::baseline:
            return true;
        case DeskPath::x86_64_v3:
#if QM_DSP_HAS_V3
            // The instruction set that -march=x86-64-v3 may use; the cpu model of libgcc also checks
            // that the system saves the AVX registers.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")
                && __builtin_cpu_supports ("bmi") && __builtin_cpu_supports ("bmi2")
                && __builtin_cpu_supports ("lzcnt") && __builtin_cpu_supports ("movbe")
                && __builtin_cpu_supports ("f16c") && __builtin_cpu_supports ("popcnt");
#else
            return false;
#endif
    }
    return false;
}

DeskPath fastestDeskPath()
{
    static const DeskPath fastest =
        deskPathRuns (DeskPath::x86_64_v3) ? DeskPath::x86_64_v3 : DeskPath::baseline;
    return fastest;
}

std::unique_ptr<TEffect> createConsoleTape (DeskPath path)
{
    if (! deskPathRuns (path))
        return nullptr;
#if QM_DSP_HAS_V3
    if (path == DeskPath::x86_64_v3)
        return pathV3::createConsoleTapeOnPath();
#endif
    return pathBaseline::createConsoleTapeOnPath();
}

std::unique_ptr<TEffect> createConsoleTape()
{
    return createConsoleTape (fastestDeskPath());
}
