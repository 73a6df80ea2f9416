# Makes the mingw-test zip of this build with cpack, checks it against its
# SHA256SUMS with sha256sum, unzips it into an empty folder, checks the file
# list, and plays the demo under Wine from the unzipped folder alone: the
# programs find their DLLs and the module there, or nowhere.
#
#   -DCPACK=...        cpack
#   -DCPACK_CONFIG=... this build's CPackConfig.cmake
#   -DCONFIG=...       the configuration to package
#   -DSHA256SUM=...    sha256sum
#   -DEMULATOR=...     what runs a Windows program, a list
#   -DMODULE=...       the module this build made
#   -DSOURCE_DIR=...   the checkout
#   -DSCRATCH=...      a folder for the zip and what it holds, emptied first
#   -DVERSION=...      the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

set(package_name "Nimbrel-${VERSION}-mingw-test")
set(unpacked "${SCRATCH}/unpacked")
make_zip("${CPACK}" "${CPACK_CONFIG}" "${CONFIG}" "${SHA256SUM}" ${package_name}
         "${SCRATCH}/made" "${unpacked}")

set(expected
    CHANGELOG.md INSTALL.txt LICENSE NimbrelPlugin.dll nimbrel-sim.exe pluginsdk.dll
    libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
file(GLOB scenario_scripts RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/scenarios/*.nsim")
if(NOT "scenarios/demo.nsim" IN_LIST scenario_scripts)
    message(FATAL_ERROR "no scenarios/demo.nsim in ${SOURCE_DIR}")
endif()
list(APPEND expected ${scenario_scripts})
list(TRANSFORM expected PREPEND "${package_name}/")
require_file_list("${unpacked}" "${package_name}.zip" ${expected})

set(folder "${unpacked}/${package_name}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${MODULE}" "${folder}/NimbrelPlugin.dll"
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "The zip's NimbrelPlugin.dll is not the one this build made, ${MODULE}")
endif()
require_texts("${folder}/INSTALL.txt" "NOT FOR THE GAME" "nimbrel-sim.exe scenarios\\demo.nsim"
              "setarch -R wine nimbrel-sim.exe scenarios/demo.nsim")

# The program beside its module: the one it names and loads is the zip's.
run("nimbrel-sim.exe --version" IN "${folder}" OUTPUT version_report
    COMMAND ${EMULATOR} "${folder}/nimbrel-sim.exe" --version)
string(REGEX REPLACE "([.+])" "\\\\\\1" package_pattern "${package_name}")
if(NOT version_report MATCHES "module: [^\n]*${package_pattern}[/\\\\]NimbrelPlugin\\.dll\n"
   OR NOT version_report MATCHES "module version: \"${VERSION}\"\n")
    message(FATAL_ERROR "nimbrel-sim.exe --version in the zip's folder says:\n${version_report}")
endif()

# The demo as INSTALL.txt tells it: every expect of the script holds.
run("the demo" IN "${folder}" OUTPUT demo
    COMMAND ${EMULATOR} "${folder}/nimbrel-sim.exe" scenarios/demo.nsim)
string(FIND "${demo}" "-- scenarios/demo.nsim:" at)
if(at EQUAL -1)
    message(FATAL_ERROR "The demo did not play:\n${demo}")
endif()
message(STATUS "${package_name}.zip plays the demo under Wine")
