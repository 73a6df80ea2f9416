# Installs this build into an empty folder and checks that the folder holds
# the module as it was built, LICENSE, CHANGELOG.md and the players'
# INSTALL.txt, and nothing else, and that the guide says the module is a test
# build, not for the game.
#
#   -DBINARY_DIR=...  this build's folder
#   -DCONFIG=...      the configuration to install
#   -DMODULE=...      the module this build made
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     the folder to install into, emptied first
#   -DVERSION=...     the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

file(REMOVE_RECURSE "${SCRATCH}")
run("cmake --install"
    COMMAND ${CMAKE_COMMAND} --install "${BINARY_DIR}" --config "${CONFIG}" --prefix "${SCRATCH}")

get_filename_component(module_name "${MODULE}" NAME)
require_file_list("${SCRATCH}" "The installed tree"
                  CHANGELOG.md INSTALL.txt LICENSE ${module_name})

set(problems "")
foreach(pair IN ITEMS "${MODULE}|${module_name}" "${SOURCE_DIR}/LICENSE|LICENSE"
                      "${SOURCE_DIR}/CHANGELOG.md|CHANGELOG.md")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 original)
    list(GET pair 1 name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${original}" "${SCRATCH}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
        string(APPEND problems "\n  the installed ${name} is not ${original}")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "The installed tree is wrong:${problems}")
endif()

# The players' guide, for this version: the module's place, the switch and the
# range.
set(guide "${SCRATCH}/INSTALL.txt")
require_texts("${guide}" "Nimbrel ${VERSION}\n" "folder from which the host loads its"
              "nimbrel_enabled" "nimbrel_boost_range" "(75,100)")

# A build that runs these tests is on the simulated SDK: its guide says, before
# it tells how to install the module, that the module is not for the game and
# which zip holds the one that is.
file(READ "${guide}" content)
string(FIND "${content}" "\nInstalling\n" installing)
foreach(text IN ITEMS "it is NOT for the game" "Nimbrel-${VERSION}-win64.zip")
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1 OR at GREATER installing)
        message(FATAL_ERROR "${guide} of a test build does not say \"${text}\" before it tells "
                            "how to install the module:\n${content}")
    endif()
endforeach()
