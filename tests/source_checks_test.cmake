# Runs cmake/check-formatting and cmake/check-shell-scripts, the tidy leg's
# checks of the C++ files' formatting and of the shell scripts, on scratch
# trees laid out as the checkout is, with stand-ins for clang-format and
# shellcheck (tests/source_checks/), and checks which files each looks at,
# its status and what it says.
#
#     cmake -DSOURCE_DIR=<the checkout> -DWORK_DIR=<scratch directory> -P source_checks_test.cmake
cmake_minimum_required(VERSION 3.25)

set(stand_ins ${CMAKE_CURRENT_LIST_DIR}/source_checks)
set(tree ${WORK_DIR}/tree)
set(calls ${WORK_DIR}/calls)
set(failures "")

# lay_out(FILE=TEXT...): a fresh tree holding each FILE with its TEXT.
function(lay_out)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${tree})
    file(TOUCH ${calls})
    foreach(entry IN LISTS ARGN)
        string(REGEX MATCH "^([^=]*)=(.*)$" matched "${entry}")
        file(WRITE ${tree}/${CMAKE_MATCH_1} "${CMAKE_MATCH_2}\n")
    endforeach()
endfunction()

# check(NAME CHECK TOOL STATUS [ENV ...] [SHOWS ...] [HIDES ...] [CALLS ...]):
# runs cmake/CHECK with the stand-in TOOL in the tree, and checks its status,
# that its output holds each of SHOWS (a text after "^" at its very start)
# and none of HIDES, and, when CALLS are given, that the tool was
# called with exactly those arguments, a call each.
function(check name script tool expected_status)
    cmake_parse_arguments(PARSE_ARGV 4 ARG "" "" "ENV;SHOWS;HIDES;CALLS")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "STAND_IN_CALLS=${calls}" ${ARG_ENV}
                ${SOURCE_DIR}/cmake/${script} ${stand_ins}/${tool}
        WORKING_DIRECTORY ${tree} TIMEOUT 60
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(problems "")
    if(NOT status STREQUAL expected_status)
        string(APPEND problems "\n  status ${status}, expected ${expected_status}")
    endif()
    foreach(text IN LISTS ARG_SHOWS)
        if(text MATCHES "^\\^(.*)$")
            string(FIND "${out}" "${CMAKE_MATCH_1}" at)
            if(NOT at EQUAL 0)
                string(APPEND problems "\n  it does not start with: ${CMAKE_MATCH_1}")
            endif()
            continue()
        endif()
        string(FIND "${out}" "${text}" at)
        if(at EQUAL -1)
            string(APPEND problems "\n  it does not say: ${text}")
        endif()
    endforeach()
    foreach(text IN LISTS ARG_HIDES)
        string(FIND "${out}" "${text}" at)
        if(NOT at EQUAL -1)
            string(APPEND problems "\n  it says: ${text}")
        endif()
    endforeach()
    if(ARG_CALLS)
        file(STRINGS ${calls} made)
        if(NOT made STREQUAL ARG_CALLS)
            string(APPEND problems "\n  ${tool} was called with [${made}], not [${ARG_CALLS}]")
        endif()
    endif()
    if(problems)
        set(failures "${failures}\n${name}: ${script}${problems}\n  what it said:\n${out}"
            PARENT_SCOPE)
    endif()
endfunction()

# --- The C++ files' formatting ---

set(formatter ${stand_ins}/clang-format)
set(formatted_files "source/good.cpp=int good" "fuzz/fuzzer.cpp=int fuzz"
                    "bench/bench.cc=int bench" "scenarios/modules/module.hpp=int module")
# Blanks at the ends of lines, which the stand-in takes out: C++ files in the
# project's folders, and files that are no C++ or lie elsewhere.
set(others "docs/notes.cpp=int notes  " "source/README.md=text  " "build/generated.cpp=int x  ")

lay_out(${formatted_files} ${others})
check(formatting_passes check-formatting clang-format 0
    SHOWS "^check-formatting: 4 C++ files, each as ${formatter} writes it\n")

lay_out(${formatted_files} ${others} "source/plugin/bad.cpp=int bad  " "tests/bad_test.h=int b ")
check(formatting_names_the_files_and_the_command check-formatting clang-format 1
    SHOWS "^check-formatting: error: 2 files are not as ${formatter} writes them (.clang-format)\n"
          "\n    format them, in the checkout, with: ${formatter} -i source/plugin/bad.cpp tests/bad_test.h\n"
          "--- source/plugin/bad.cpp\n+++ source/plugin/bad.cpp as clang-format writes it\n"
          "\n-int bad  \n+int bad\n"
    HIDES "docs/notes.cpp" "README.md" "generated.cpp" "good.cpp")

lay_out(${formatted_files} "tests/bad_test.h=int b ")
check(formatting_names_one_file check-formatting clang-format 1
    SHOWS "^check-formatting: error: tests/bad_test.h is not as ${formatter} writes it (.clang-format)\n"
          "\n    format it, in the checkout, with: ${formatter} -i tests/bad_test.h\n")

lay_out(${formatted_files} "tests/broken.cpp=unreadable")
check(formatting_fails_on_a_file_it_cannot_read check-formatting clang-format 1
    SHOWS "^check-formatting: error: ${formatter} could not format 1 files:"
          "\n    tests/broken.cpp: error: cannot read tests/broken.cpp\n")

lay_out("docs/notes.cpp=int notes")
check(formatting_fails_outside_a_checkout check-formatting clang-format 1
    SHOWS "^check-formatting: error: no C++ file under source/, tests/, bench/, fuzz/ or scenarios/")

# --- The shell scripts ---

# Each way a script may start with sh or bash, and files that do not.
set(scripts "test=#!/usr/bin/env bash" "demo=#!/bin/sh" "cmake/helper=#!/bin/bash"
            "bench/run.sh=#!/usr/bin/env sh" "tests/stand_in/tool=#!/bin/sh -e")
set(no_scripts "cmake/tool.py=#!/usr/bin/env python3" "cmake/Rules.cmake=# sh"
               "cmake/bashful=#!/usr/bin/env bashful" "docs/example.sh=#!/bin/sh"
               "source/hook=#!/bin/bash")
set(checked bench/run.sh cmake/helper demo test tests/stand_in/tool)
list(JOIN checked " " checked_words)

lay_out(${scripts} ${no_scripts})
check(shell_scripts_pass check-shell-scripts shellcheck 0
    SHOWS "^check-shell-scripts: 5 shell scripts, no findings\n"
    CALLS "--format=gcc ${checked_words}")

lay_out(${scripts} ${no_scripts} ".ci/run=#!/usr/bin/env bash\nfinding"
        "cmake/helper=#!/bin/bash\nfinding")
set(checked_words ".ci/run ${checked_words}")
check(shell_scripts_with_findings check-shell-scripts shellcheck 1
    SHOWS "^check-shell-scripts: error: shellcheck has 2 findings in .ci/run cmake/helper:\n"
          "\n    .ci/run:2:1: warning: a stand-in finding [SC0000]\n    cmake/helper:2:1: warning: a stand-in finding [SC0000]\n"
          "In .ci/run line 2:\n^-- SC0000 (warning): a stand-in finding\n"
    CALLS "--format=gcc ${checked_words}" "${checked_words}")

lay_out(${scripts})
check(shell_scripts_when_shellcheck_fails check-shell-scripts shellcheck 1 ENV STAND_IN_BROKEN=1
    SHOWS "^check-shell-scripts: error: ${stand_ins}/shellcheck failed (status 3):"
          "\n    shellcheck: unrecognized option")

lay_out(${no_scripts})
check(shell_scripts_fail_outside_a_checkout check-shell-scripts shellcheck 1
    SHOWS "^check-shell-scripts: error: no shell script in ")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
