# Makes the zip of a build for the game (module.builds_against_host_sdk_headers
# leaves one, against a stand-in for the host's headers) and checks that it is
# the players' zip: named win64, holding the module, LICENSE, CHANGELOG.md and
# the players' INSTALL.txt without the test builds' warning, all three with
# Windows' line ends; the debug zip beside it, holding the module's debug
# file alone; and their SHA256SUMS.
#
#   -DCPACK=... -DCONFIG=... -DSHA256SUM=...  as for mingw_test_package.cmake
#   -DGAME_BUILD=...  the build for the game's folder
#   -DMODULE_NAME=... the module's file name
#   -DDEBUG_FILE=...  its debug file's name (the PDB's, with MSVC)
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     a folder for the zip and what it holds, emptied first
#   -DVERSION=...     the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

set(package_name "Nimbrel-${VERSION}-win64")
set(unpacked "${SCRATCH}/unpacked")
set(debug_name "${package_name}-debug-symbols")
make_zip("${CPACK}" "${GAME_BUILD}/CPackConfig.cmake" "${CONFIG}" "${SHA256SUM}" ${package_name}
         "${SCRATCH}/made" "${unpacked}" ALSO ${debug_name})
set(expected CHANGELOG.md INSTALL.txt LICENSE ${MODULE_NAME})
list(TRANSFORM expected PREPEND "${package_name}/")
require_file_list("${unpacked}" "${package_name}.zip" ${expected})
set(debug_unpacked "${SCRATCH}/debug-unpacked")
file(REMOVE_RECURSE "${debug_unpacked}")
file(MAKE_DIRECTORY "${debug_unpacked}")
run("unzipping ${debug_name}.zip" IN "${debug_unpacked}"
    COMMAND ${CMAKE_COMMAND} -E tar xf "${SCRATCH}/made/${debug_name}.zip")
require_file_list("${debug_unpacked}" "${debug_name}.zip" "${package_name}/${DEBUG_FILE}")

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
