// Symbols of the SDK library itself: exported while the library is built,
// imported by everything that links against it.
#pragma once

#if defined(_WIN32)
#if defined(BAKKESMOD_SDK_BUILD)
#define BAKKESMOD_SDK_API __declspec(dllexport)
#else
#define BAKKESMOD_SDK_API __declspec(dllimport)
#endif
#else
#define BAKKESMOD_SDK_API __attribute__((visibility("default")))
#endif

// Symbols that a plug-in module compiles itself and exports for the host:
// the plug-in base class and the module's entry points.
#if defined(_WIN32)
#if defined(BAKKESMOD_PLUGIN_BUILD)
#define BAKKESMOD_PLUGIN_API __declspec(dllexport)
#else
#define BAKKESMOD_PLUGIN_API __declspec(dllimport)
#endif
#else
#define BAKKESMOD_PLUGIN_API __attribute__((visibility("default")))
#endif
