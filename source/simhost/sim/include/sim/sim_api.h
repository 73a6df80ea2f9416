// Symbols of the simulated world, which the SDK library compiles in: exported
// while that library is built, imported by the host programs and tests that
// drive the world.
#pragma once

#if defined(_WIN32)
#if defined(SIM_BUILD)
#define SIM_API __declspec(dllexport)
#else
#define SIM_API __declspec(dllimport)
#endif
#else
#define SIM_API __attribute__((visibility("default")))
#endif
