#pragma once

// The parts of the Windows API that the test probes use, without the macros
// (min, max) and the rarely used parts that windows.h brings by default.
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
