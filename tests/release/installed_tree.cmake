# Installs this test build into an empty folder and checks that the folder
# holds the module and the SDK library as they were built (the library on
# Linux only), LICENSE, CHANGELOG.md and the test build's INSTALL.txt, and
# nothing else; that the guide names what the folder holds and what the module
# is for, and gives no steps for the game; and, on Linux, that the installed
# module finds the SDK library beside itself. Then installs it again with
# --strip and checks that every program and library is stripped there, and
# that nimbrel-sim plays the demo against the stripped module.
#
#   -DBINARY_DIR=...  this build's folder
#   -DCONFIG=...      the configuration to install
#   -DMODULE=...      the module this build made
#   -DSDK_LIBRARY=... the simulated SDK library this build made
#   -DWINDOWS=ON      a build for Windows: the SDK library stays with the
#                     programs, and text files have Windows' line ends
#   -DNM=...          nm, which finds no symbols in a stripped file; empty for
#                     a build whose install does not strip (no CMAKE_STRIP)
#   -DLDD=...         ldd, on Linux: shows where the module's libraries are
#   -DHOST=...        what runs nimbrel-sim, a list
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     a folder to install into, emptied first
#   -DVERSION=...     the project's version

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

file(REMOVE_RECURSE "${SCRATCH}")
set(tree "${SCRATCH}/plain")
run("cmake --install"
    COMMAND ${CMAKE_COMMAND} --install "${BINARY_DIR}" --config "${CONFIG}" --prefix "${tree}")

get_filename_component(module_name "${MODULE}" NAME)
set(binaries "${MODULE}")
if(NOT WINDOWS)
    list(APPEND binaries "${SDK_LIBRARY}")
endif()
set(binary_names ${binaries})
list(TRANSFORM binary_names REPLACE ".*[/\\\\]" "")
set(tree_files ${binary_names} CHANGELOG.md INSTALL.txt LICENSE)
require_file_list("${tree}" "The installed tree" ${tree_files})

set(problems "")
foreach(built IN LISTS binaries)
    get_filename_component(name "${built}" NAME)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${built}" "${tree}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
        string(APPEND problems "\n  the installed ${name} is not ${built}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "The installed tree is wrong:${problems}")
endif()
foreach(name IN ITEMS LICENSE CHANGELOG.md)
    if(WINDOWS)
        require_windows_text("${tree}/${name}" "${SOURCE_DIR}/${name}")
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SOURCE_DIR}/${name}"
                                "${tree}/${name}"
                        RESULT_VARIABLE differs)
        if(differs)
            message(FATAL_ERROR "The installed ${name} is not ${SOURCE_DIR}/${name}")
        endif()
    endif()
endforeach()

# The guide of a test build: what the module is, which zip holds the one for
# the game, each file of the tree, and how nimbrel-sim loads the module; no
# step of installing it in the game.
set(guide "${tree}/INSTALL.txt")
if(WINDOWS)
    require_windows_text("${guide}")
endif()
require_texts("${guide}" "Nimbrel ${VERSION}, test build" "${module_name} is NOT for the game"
              "Nimbrel-${VERSION}-win64.zip" "--module FOLDER" "${module_name} --events")
file(STRINGS "${guide}" guide_lines)
foreach(name IN LISTS tree_files)
    if(NOT guide_lines MATCHES "(^|;)  ${name}  ")
        message(FATAL_ERROR "${guide} does not list ${name}, which the tree holds")
    endif()
endforeach()
file(READ "${guide}" content)
foreach(game_step IN ITEMS "Installing" "Close the game" "host loads its" "nimbrel_enabled")
    string(FIND "${content}" "${game_step}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${guide} of a test build tells how to use it in the game "
                            "(\"${game_step}\"):\n${content}")
    endif()
endforeach()

# The module finds the SDK library it was built with beside itself.
if(LDD)
    run("ldd ${module_name}" OUTPUT libraries COMMAND "${LDD}" "${tree}/${module_name}")
    list(GET binary_names 1 sdk_name)
    string(FIND "${libraries}" "${sdk_name} => ${tree}/${sdk_name} " at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The installed ${module_name} does not find ${sdk_name} beside "
                            "itself:\n${libraries}")
    endif()
endif()

if(NOT NM)
    return()
endif()

# `cmake --install --strip`: the same files, every program and library
# stripped, and the stripped module still plays the demo.
set(stripped "${SCRATCH}/stripped")
run("cmake --install --strip"
    COMMAND ${CMAKE_COMMAND} --install "${BINARY_DIR}" --config "${CONFIG}" --strip
            --prefix "${stripped}")
require_file_list("${stripped}" "The tree installed with --strip" ${tree_files})
foreach(name IN LISTS binary_names)
    execute_process(COMMAND "${NM}" "${stripped}/${name}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE symbols)
    file(SIZE "${stripped}/${name}" stripped_size)
    file(SIZE "${tree}/${name}" plain_size)
    if(NOT symbols MATCHES "no symbols" OR NOT stripped_size LESS plain_size)
        string(SUBSTRING "${symbols}" 0 300 symbols)
        message(FATAL_ERROR "${stripped}/${name}, installed with --strip, is not stripped: "
                            "${stripped_size} bytes against ${plain_size}, and nm begins\n"
                            "${symbols}")
    endif()
endforeach()
run("nimbrel-sim with the stripped module" OUTPUT demo
    COMMAND ${HOST} --module "${stripped}/${module_name}" --events
            "${SOURCE_DIR}/scenarios/demo.nsim")
if(NOT demo MATCHES "\n[0-9.]+ car 1 hidden ")
    message(FATAL_ERROR "nimbrel-sim with the stripped module did not play the demo:\n${demo}")
endif()
