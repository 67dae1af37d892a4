#pragma once

// On x86-64 the desk's audio code is compiled twice: for the baseline instruction set and, in a
// second object, for x86-64-v3 (see DeskPath.h). Each copy lives in its own namespace, so that the
// linker never takes an inline function or a template of one copy for the other's.
#if defined(QM_DSP_V3)
#define QM_DSP_PATH pathV3
#else
#define QM_DSP_PATH pathBaseline
#endif
