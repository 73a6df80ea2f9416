# `cpack` makes one ZIP of an installed tree (see InstallRules.cmake), with a
# SHA256SUMS beside it that `sha256sum -c` reads:
#
#   Nimbrel-<version>-win64.zip       a build for the game (MSVC against the
#                                     host's SDK): the module and the
#                                     players' INSTALL.txt
#   Nimbrel-<version>-mingw-test.zip  a MinGW-w64 build on the simulated SDK:
#                                     the module with nimbrel-sim and the
#                                     scenario scripts, to play the demo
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
# The components above, and only those, together in the one zip.
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Everything in a folder named as the zip, which unzips as one folder.
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The programs and libraries stripped, as `cmake --install --strip` strips
# them (InstallRules.cmake): the build tree keeps their debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WriteSha256Sums.cmake)
# No source package: the release's sources are its tag.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
