#pragma once

#include <cstdint>

namespace nimbrel::bench {

// Heap allocations made through operator new, in any of its forms, since the
// program started. The benchmark program replaces the global allocation
// functions to count them; on Linux that also covers the simulated SDK's
// shared library, on Windows only the program's own code and the plug-in's
// code linked into it.
std::uint64_t allocationCount();

}  // namespace nimbrel::bench
