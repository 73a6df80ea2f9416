# Makes the zip of a build for the game (module.builds_against_host_sdk_headers
# leaves one, against a stand-in for the host's headers) and checks that it is
# the players' zip: named win64, holding the module, LICENSE, CHANGELOG.md and
# the players' INSTALL.txt without the test builds' warning, all three with
# Windows' line ends, and its SHA256SUMS.
#
#   -DCPACK=... -DCONFIG=... -DSHA256SUM=...  as for mingw_test_package.cmake
#   -DGAME_BUILD=...  the build for the game's folder
#   -DMODULE_NAME=... the module's file name
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     a folder for the zip and what it holds, emptied first
#   -DVERSION=...     the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

set(package_name "Nimbrel-${VERSION}-win64")
set(unpacked "${SCRATCH}/unpacked")
make_zip("${CPACK}" "${GAME_BUILD}/CPackConfig.cmake" "${CONFIG}" "${SHA256SUM}" ${package_name}
         "${SCRATCH}/made" "${unpacked}")
set(expected CHANGELOG.md INSTALL.txt LICENSE ${MODULE_NAME})
list(TRANSFORM expected PREPEND "${package_name}/")
require_file_list("${unpacked}" "${package_name}.zip" ${expected})

set(guide "${unpacked}/${package_name}/INSTALL.txt")
# The players' guide, for this version: the module's place, the switch and the
# range with its default.
require_texts("${guide}" "Nimbrel ${VERSION}\n" "folder from which the host loads its"
              "nimbrel_enabled" "nimbrel_boost_range" "(75,100)")
file(READ "${guide}" content)
string(FIND "${content}" "simulated SDK" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "The players' INSTALL.txt of a build for the game calls it a test build")
endif()
require_windows_text("${guide}")
foreach(name IN ITEMS LICENSE CHANGELOG.md)
    require_windows_text("${unpacked}/${package_name}/${name}" "${SOURCE_DIR}/${name}")
endforeach()
