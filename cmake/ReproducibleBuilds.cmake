# The same sources make the same module bytes, wherever the checkout and the
# build folder lie: a player can rebuild the file they downloaded and compare,
# and no builder's folders ship inside it.
#
# - The compilers' prefix maps turn the checkout's path into the project-root
#   relative one (`__FILE__` of the module's source is
#   "source/NimbrelPlugin/plugin.cpp", and so are the names in the debug
#   information) and the build folder into ".", which the debug information
#   records as the compiling folder. The build folder's map comes last, since
#   it may lie inside the checkout and the last matching map wins.
# - Linux programs and modules find the libraries of the build relative to
#   themselves ($ORIGIN), not in the build folder.
# - MinGW-w64's linker writes no link time into the DLL.
# - MSVC: /Brepro drops the time stamps of objects and of the DLL,
#   /pathmap maps the checkout and the build folder for `__FILE__` and the
#   debug information, and the DLL names its PDB without a folder. Only a
#   build with MSVC shows that these do what they say.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC)
    # C++ only: the resource compiler takes none of these.
    add_compile_options(
        "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
        "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
endif()

set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

if(MSVC)
    file(TO_NATIVE_PATH "${PROJECT_SOURCE_DIR}/" native_source_dir)
    file(TO_NATIVE_PATH "${PROJECT_BINARY_DIR}" native_binary_dir)
    add_compile_options(
        "$<$<COMPILE_LANGUAGE:CXX>:/Brepro;/experimental:deterministic>"
        "$<$<COMPILE_LANGUAGE:CXX>:/pathmap:${native_source_dir}=>"
        "$<$<COMPILE_LANGUAGE:CXX>:/pathmap:${native_binary_dir}=.>")
    add_link_options(/Brepro /PDBALTPATH:%_PDB%)
endif()
