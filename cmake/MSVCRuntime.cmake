# An MSVC build links the C and C++ runtime as DLLs (/MD, or /MDd in Debug),
# the form the game's host uses: it hands the module strings, callables and
# shared handles, and the module hands them back, so both sides must allocate,
# free and throw through one copy of the runtime. A statically linked runtime
# (/MT) would give the module a heap of its own, and the first string that
# crosses would be freed on the wrong one. Set here, not as a cache default, so
# that no command line or preset can choose another form.
set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>DLL")
