// The later SDK's module keeps part of its code in a library of its own
// (later_sdk_own_library.cpp), as a module may: a library that the host has
// not loaded, which the module's import table lists before the SDK library.
#pragma once

#if defined(_WIN32)
#if defined(LATER_SDK_OWN_LIBRARY_BUILD)
#define LATER_SDK_OWN_LIBRARY_API __declspec(dllexport)
#else
#define LATER_SDK_OWN_LIBRARY_API __declspec(dllimport)
#endif
#else
#define LATER_SDK_OWN_LIBRARY_API __attribute__((visibility("default")))
#endif

// Whatever the module keeps there; it calls it in its onLoad, before the call
// that the host's SDK lacks.
LATER_SDK_OWN_LIBRARY_API int ownLibraryCall();
