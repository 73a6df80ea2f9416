# A cross build for Windows runs its tests under Wine. Every program that ctest
# starts through the emulator (add_test with a target as its command, and the
# test discovery of GoogleTest) goes through wine-run, which keeps one Wine
# prefix per build tree and boots it before the first program runs. The build
# boots it already, so that creating a fresh prefix overlaps the compiling.
if(CMAKE_CROSSCOMPILING AND WIN32 AND WINE64_LOADER
   AND CMAKE_CROSSCOMPILING_EMULATOR STREQUAL WINE64_LOADER)
    get_filename_component(wine_bin_dir ${WINE64_LOADER} DIRECTORY)
    find_program(WINESERVER NAMES wineserver HINTS ${wine_bin_dir}
                 NO_CMAKE_FIND_ROOT_PATH DOC "Wine's server, shared by the tests of a build tree")
    if(NOT WINESERVER)
        message(FATAL_ERROR "wineserver not found beside ${WINE64_LOADER}")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/wine-run ${PROJECT_BINARY_DIR}/wine ${WINE64_LOADER} ${WINESERVER})
    # Where wine-run keeps the prefix, in its state folder: a test that starts
    # Wine by another way uses the same.
    set(NIMBREL_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine/prefix)
    if(NIMBREL_BUILD_TESTS)
        # Creating a fresh prefix takes several seconds; started by the build,
        # it overlaps the compiling instead of delaying the first test.
        add_custom_target(wine_startup ALL
            COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
            COMMENT "Starting Wine for the tests"
            VERBATIM)
    endif()
endif()
