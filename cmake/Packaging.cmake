# `cpack` makes a ZIP of an installed tree (see InstallRules.cmake), and one
# of the debug files of its programs and libraries, with a SHA256SUMS beside
# them that `sha256sum -c` reads:
#
#   Nimbrel-<version>-win64.zip       a build for the game (MSVC against the
#                                     host's SDK): the module and the
#                                     players' INSTALL.txt
#   Nimbrel-<version>-mingw-test.zip  a MinGW-w64 build on the simulated SDK:
#                                     the module with nimbrel-sim and the
#                                     scenario scripts, to play the demo
#   Nimbrel-<version>-<flavour>-debug-symbols.zip
#                                     the debug files of the zip before it
#                                     (the PDB of the win64 zip's module),
#                                     for reading a crash address; in the
#                                     same folder as the other, so that both
#                                     unzip into one
#
# A test build on the simulated SDK is named after its compiler or system
# with "-test" (msvc-test, linux-test); a build for the game on a system
# other than 64-bit Windows, after its system alone (linux). Only a build
# for 64-bit Windows against the host's own SDK is ever called win64.
if(NIMBREL_GAME_BUILD)
    set(components module player_guide)
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(flavour win64)
    else()
        string(TOLOWER ${CMAKE_SYSTEM_NAME} flavour)
    endif()
elseif(MINGW)
    set(components module simulator simulator_guide)
    set(flavour mingw-test)
else()
    set(components module player_guide)
    if(MSVC)
        set(flavour msvc-test)
    else()
        string(TOLOWER "${CMAKE_SYSTEM_NAME}-test" flavour)
    endif()
endif()

set(CPACK_PACKAGE_NAME Nimbrel)
set(CPACK_PACKAGE_VENDOR "The Nimbrel authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Nimbrel-${PROJECT_VERSION}-${flavour})
set(CPACK_GENERATOR ZIP)
# The components above, and only those, together in the one zip, and the
# debug files in the other.
set(CPACK_COMPONENTS_ALL ${components})
if(NIMBREL_KEEPS_DEBUG_FILES)
    list(APPEND CPACK_COMPONENTS_ALL debug)
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_ARCHIVE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_ARCHIVE_DEBUG_SYMBOLS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME}-debug-symbols)
# Everything in a folder named as the first zip, in which both unzip.
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs and libraries stripped, as `cmake --install --strip` strips
# them (InstallRules.cmake): the build tree keeps their debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WriteSha256Sums.cmake)
# No source package: the release's sources are its tag.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
cpack_add_component_group(package)
cpack_add_component_group(debug_symbols)
foreach(component IN LISTS components)
    cpack_add_component(${component} GROUP package)
endforeach()
cpack_add_component(debug GROUP debug_symbols)
