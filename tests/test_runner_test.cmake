# Runs ./test and .ci/run in scratch copies of themselves, on a stand-in
# project (tests/test_runner/) whose build or tests fail when told to and a
# stand-in cmake/debian-packages that reports a package missing when told to,
# and checks each run's status and what it shows.
#
#     cmake -DSOURCE_DIR=<the checkout> -DWORK_DIR=<scratch directory> -P test_runner_test.cmake
cmake_minimum_required(VERSION 3.25)

set(stand_in ${CMAKE_CURRENT_LIST_DIR}/test_runner)
set(copy ${WORK_DIR}/copy)
set(failures "")
# As root, as in CI, ./test installs the packages a leg lacks first.
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)

# A fresh copy of the scripts on the stand-ins.
function(make_copy)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${copy}/cmake ${copy}/.ci)
    file(COPY ${SOURCE_DIR}/test ${stand_in}/demo DESTINATION ${copy})
    file(COPY ${SOURCE_DIR}/.ci/run DESTINATION ${copy}/.ci)
    file(COPY ${SOURCE_DIR}/cmake/ctest-failures ${SOURCE_DIR}/cmake/fold-failures
              ${stand_in}/debian-packages
         DESTINATION ${copy}/cmake)
    file(COPY_FILE ${stand_in}/project.cmake ${copy}/CMakeLists.txt)
    file(COPY_FILE ${stand_in}/presets.json ${copy}/CMakePresets.json)
    foreach(script IN ITEMS compile unit_test scenario crash check.cmake)
        file(COPY_FILE ${stand_in}/${script} ${copy}/${script})
    endforeach()
endfunction()

# Runs SCRIPT (with ARGUMENTS) in the copy under the environment ENV
# (`cmake -E env` arguments) and checks that it ends with STATUS, that its
# screen holds each of SHOWS and none of HIDES, that its closing part (what
# follows its last empty line) holds each of CLOSING_SHOWS and fits the last
# 23 rows of an 80-column terminal when FITS is given, and that each of FILES
# exists in the copy. A text of SHOWS or CLOSING_SHOWS that starts with "^"
# must be a whole line.
function(check name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "FITS" "SCRIPT;STATUS"
                          "ARGUMENTS;ENV;SHOWS;CLOSING_SHOWS;HIDES;FILES")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${ARG_ENV} ${copy}/${ARG_SCRIPT} ${ARG_ARGUMENTS}
        WORKING_DIRECTORY ${copy} TIMEOUT 120
        RESULT_VARIABLE status OUTPUT_VARIABLE screen ERROR_VARIABLE screen)
    string(FIND "${screen}" "\n\n" closing_at REVERSE)
    math(EXPR closing_at "${closing_at} + 2")
    string(SUBSTRING "${screen}" ${closing_at} -1 closing)
    set(problems "")
    if(NOT status STREQUAL ARG_STATUS)
        string(APPEND problems "\n  status ${status}, expected ${ARG_STATUS}")
    endif()
    set(parts screen closing)
    set(keywords SHOWS CLOSING_SHOWS)
    foreach(part keyword IN ZIP_LISTS parts keywords)
        foreach(text IN LISTS ARG_${keyword})
            set(wanted "${text}")
            set(haystack "${${part}}")
            if(text MATCHES "^\\^(.*)$")
                set(text "${CMAKE_MATCH_1}")
                set(wanted "\n${text}\n")
                set(haystack "\n${${part}}")
            endif()
            string(FIND "${haystack}" "${wanted}" at)
            if(at EQUAL -1)
                string(APPEND problems "\n  the ${part} lacks: ${text}")
            endif()
        endforeach()
    endforeach()
    if(ARG_FITS)
        # A line of N columns takes ceil(N / 80) rows; an empty one, one.
        string(REGEX REPLACE "\n$" "" closing_lines "${closing}")
        string(REPLACE ";" "," closing_lines "${closing_lines}")
        string(REPLACE "\n" ";" closing_lines "${closing_lines}")
        set(rows 0)
        foreach(line IN LISTS closing_lines)
            string(LENGTH "${line}" columns)
            if(columns GREATER 0)
                math(EXPR columns "${columns} - 1")
            endif()
            math(EXPR rows "${rows} + 1 + ${columns} / 80")
        endforeach()
        if(rows GREATER 23)
            string(APPEND problems "\n  the closing part takes ${rows} rows of 80 columns, not 23")
        endif()
    endif()
    foreach(text IN LISTS ARG_HIDES)
        string(FIND "${screen}" "${text}" at)
        if(NOT at EQUAL -1)
            string(APPEND problems "\n  the screen holds: ${text}")
        endif()
    endforeach()
    foreach(file IN LISTS ARG_FILES)
        if(NOT EXISTS ${copy}/${file})
            string(APPEND problems "\n  ${file} was not written")
        endif()
    endforeach()
    if(problems)
        string(REPLACE "\n" "\n    " screen "${screen}")
        list(JOIN ARG_ARGUMENTS " " arguments)
        set(failures "${failures}\n${name}: ${ARG_SCRIPT} ${arguments}${problems}\n  its screen:\n    ${screen}"
            PARENT_SCOPE)
    endif()
endfunction()

set(closing "100% tests passed, 0 tests failed out of 12")
# What the stand-ins print only into the logs.
set(step_output "stand-in build: compiling plugin.cpp" "-- Configuring done"
                "#1: unit.passes" "Reading package lists")

make_copy()
check(every_leg_passes SCRIPT test STATUS 0
    SHOWS "linux: configure ... done" "linux: build ... done" "linux: tests ... done"
          "tidy: build ... done" "^${closing}" "== linux leg passed" "== asan leg passed"
          "== windows leg passed" "== tidy leg passed"
    HIDES ${step_output} "tidy: tests" "FAILED"
    FILES build/linux/configure.log build/linux/build.log build/linux/test.log
          build/tidy/build.log)
check(verbose_shows_every_step SCRIPT test STATUS 0 ARGUMENTS --verbose linux
    SHOWS "stand-in build: compiling plugin.cpp" "-- Configuring done" "#1: unit.passes"
          "^${closing}" "== linux leg passed")

# Starts that Wine dropped and wine-run made again are counted after the
# windows leg, from that leg's run only: no pass, no failure either.
make_copy()
check(dropped_starts_counted SCRIPT test STATUS 0 ENV STAND_IN_DROPPED_STARTS=2
    ARGUMENTS windows
    SHOWS "Wine dropped 2 starts, which cmake/wine-run started once more: build/windows/wine/dropped-starts.log"
          "== windows leg passed")
check(no_dropped_starts_no_count SCRIPT test STATUS 0 ARGUMENTS windows
    SHOWS "== windows leg passed" HIDES "Wine dropped")

# A leg name that is no leg is a usage error: a slip of a letter or two is
# named with the leg it most likely means, any other name with the legs; no
# leg runs.
foreach(case IN ITEMS "linx:did you mean linux?" "tdiy:did you mean tidy?"
                      "widnows:did you mean windows?" "asn:did you mean asan?"
                      "sparc:the legs are linux asan windows tidy")
    string(REGEX MATCH "^([^:]*):(.*)$" matched "${case}")
    check(unknown_leg_${CMAKE_MATCH_1} SCRIPT test STATUS 2 ARGUMENTS linux ${CMAKE_MATCH_1}
        SHOWS "^./test: unknown leg '${CMAKE_MATCH_1}'; ${CMAKE_MATCH_2} (try --help)"
        HIDES "== linux leg")
endforeach()

# A leg whose packages are missing is skipped; only --all-legs fails then.
set(lacks "STAND_IN_MISSING=windows wine64")
set(installed "")
if(user STREQUAL "0")
    set(installed "Installing the Debian packages wine64 ... done")
endif()
check(a_leg_skipped SCRIPT test STATUS 0 ENV ${lacks}
    SHOWS "== windows leg SKIPPED: missing Debian packages wine64" "== linux leg passed"
          ${installed}
    HIDES "Reading package lists")
check(a_leg_skipped_with_all_legs SCRIPT test STATUS 1 ENV ${lacks} ARGUMENTS --all-legs
    SHOWS "== windows leg SKIPPED: missing Debian packages wine64" "== linux leg passed")
check(a_named_leg_skipped SCRIPT test STATUS 1 ENV ${lacks} ARGUMENTS windows
    SHOWS "== windows leg SKIPPED")

# A build fails: its first error, file and line, with its source line and
# caret, and its log, at once and again at the run's end; the leg's tests do
# not run, the next leg does.
make_copy()
set(first_error "^    source/plugin.h:12:5: error: 'rnage' was not declared in this scope"
                "^          |     ^~~~~")
check(a_build_fails SCRIPT test STATUS 1 ENV STAND_IN_BREAK=build ARGUMENTS linux tidy
    SHOWS "linux: build ... FAILED" ${first_error} "^       12 |     rnage = 0;"
          "^    its whole output: build/linux/build.log" "tidy: build ... FAILED"
    CLOSING_SHOWS "^== linux leg FAILED at its build:" ${first_error}
                  "^    its whole output: build/linux/build.log"
                  "^== tidy leg FAILED at its build:" "^    its whole output: build/tidy/build.log"
    HIDES "linux: tests" "note: 'range' declared here" "before '}' token" "stand-in build"
    FITS)

# Tests fail: ctest's closing line as ctest wrote it, then each failure once,
# with its first lines, the tests it failed in and the log of one of them;
# at the end each failure of every leg once, with its legs. A check fails
# alike in each case of a parameterised test, a scenario's expect under each
# host behaviour, a variant of its test; two programs that crash alike are
# two failures. Empty lines and the checkout's path are left out.
make_copy()
set(unit_log build/linux/failed-tests/Cases_Range.Parses_0.log)
set(script_log build/linux/failed-tests/scenario.demo.log)
set(unit_failure "^FAILED: tests/range_parser_test.cpp:41: Failure"
                 "^    Expected equality of these values:" "^      75")
set(script_failure
    "^FAILED: scenarios/demo.nsim:17: expected car 2 hidden (both flags 1), got hidden2 0 and hiddenSelf 0")
check(tests_fail SCRIPT test STATUS 1 ENV STAND_IN_BREAK=test ARGUMENTS linux asan
    SHOWS "linux: tests ... FAILED" "^8% tests passed, 11 tests failed out of 12"
          ${unit_failure} "^    in 5 tests (Failed): Cases/Range.Parses/0, Cases/Range.Parses/1,"
          "^    Cases/Range.Parses/2 and 2 more"
          "^    its whole output: ${unit_log}"
          ${script_failure}
          "^    in 3 tests (Failed): scenario.demo with .new_text and .on_change"
          "^    its whole output: ${script_log}"
          "^    ctest's whole output: build/linux/test.log"
    CLOSING_SHOWS "^== the tests' failures, each once:"
          ${unit_failure} "^    in linux and asan, 5 tests (Failed): Cases/Range.Parses/0,"
          "^    Cases/Range.Parses/1, Cases/Range.Parses/2 and 2 more"
          "^    its whole output: ${unit_log}"
          ${script_failure}
          "^    in linux and asan, 3 tests (Failed): scenario.demo with .new_text and"
          "^    .on_change"
          "^FAILED: Running main() from gmock_main.cc" "^    in linux and asan: Crash.One (SEGFAULT)"
          "^    in linux and asan: Crash.Two (SEGFAULT)"
          "^FAILED: CMake Error at check.cmake:4 (message):\n      installed_tree: the folder holds"
          "^    in linux and asan: release.installed_tree (Failed)"
          "^== every failed test and its log: build/linux/failed-tests/list build/asan/failed-tests/list"
    HIDES "warning: " "[  FAILED  ]" "0.000000 game offline match" "#1: unit.passes"
          "scenario.demo.new_text (Failed)"
    FILES ${unit_log} ${script_log} build/linux/failed-tests/scenario.demo.new_text.log
          build/asan/failed-tests/scenario.demo.on_change.log
          build/asan/failed-tests/Crash.Two.log)
# Each log is the test's whole output, after the command that ran and its
# folder; the list names every failed test's log.
foreach(log IN ITEMS ${unit_log} build/asan/failed-tests/scenario.demo.on_change.log)
    set(output "")
    if(EXISTS ${copy}/${log})
        file(READ ${copy}/${log} output)
    endif()
    set(opening "^Command: \"[^\"\n]*/sh\" \"${copy}/")
    if(log MATCHES "scenario")
        string(APPEND opening "scenario\" \"--on_change\"\n")
        set(output_pattern "0\\.000000 game offline match\n.*\n[^\n]*expected car 2[^\n]*\n$")
    else()
        string(APPEND opening "unit_test\" \"0\"\n")
        set(output_pattern
            "Running main\\(\\) from gmock_main.cc\n.*\n\\[  FAILED  \\] Cases/Range.Parses/0 \\(0 ms\\)\n$")
    endif()
    string(APPEND opening "Directory: ${copy}/build/[a-z]+\nOutput:\n")
    if(NOT output MATCHES "${opening}${output_pattern}")
        string(APPEND failures "\ntests_fail: ${log} does not open with the command and then hold "
                               "the test's whole output:\n${output}")
    endif()
endforeach()
set(listed "")
if(EXISTS ${copy}/build/asan/failed-tests/list)
    file(READ ${copy}/build/asan/failed-tests/list listed)
endif()
foreach(name IN ITEMS Cases/Range.Parses/0 Cases/Range.Parses/4 scenario.demo
                      scenario.demo.new_text scenario.demo.on_change Crash.One Crash.Two
                      release.installed_tree)
    string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
    string(FIND "${listed}" "${name}\t" at_name)
    string(FIND "${listed}" "\tbuild/asan/failed-tests/${file}.log\t" at_log)
    if(at_name EQUAL -1 OR at_log EQUAL -1)
        string(APPEND failures "\ntests_fail: build/asan/failed-tests/list lacks ${name} or its "
                               "log:\n${listed}")
    endif()
endforeach()

# One fault in a run of every leg: the last screen names it, its tests and
# its legs.
make_copy()
check(one_fault_fits_the_last_screen SCRIPT test STATUS 1 ENV STAND_IN_BREAK=scenario
    CLOSING_SHOWS "^== linux leg FAILED" "^== tidy leg passed" ${script_failure}
          "^    in linux, asan and windows, 3 tests (Failed): scenario.demo with .new_text"
          "^    and .on_change"
          "^    its whole output: ${script_log}"
    FITS)

# A flake hunt runs each test up to N times under the load, and lists each
# that failed at least once.
make_copy()
check(a_hunt_lists_what_failed SCRIPT test STATUS 1
    ENV STAND_IN_BREAK=test "PATH=${stand_in}/bin:$ENV{PATH}" ARGUMENTS --repeat 2 linux
    SHOWS "== linux leg: the tests, each up to 2 times under load"
          "   CPU load: " "^   ctest's whole output: build/linux/repeat.log"
          "== tests that failed at least once in 2 rounds:"
          "^   linux: Cases/Range.Parses/0 (Failed)" "^   linux: scenario.demo (Failed)"
    HIDES "linux: tests ..."
    FILES build/linux/repeat.log)

# .ci/run: the quiet ./test, ctest's closing line on its screen; the first
# step that fails ends it with a failure.
make_copy()
check(ci_passes SCRIPT .ci/run STATUS 0
    SHOWS "^${closing}" "== windows leg passed" "^./demo ... done"
          "^cmake --workflow --preset package ... done"
    HIDES ${step_output} "the demo match played")
check(ci_with_a_leg_skipped SCRIPT .ci/run STATUS 1 ENV ${lacks}
    SHOWS "== windows leg SKIPPED" HIDES "./demo")
# A failing ./demo or package step: its line says FAILED, the end of its log
# follows (its last 25 lines), and the run ends with the step's own status;
# nothing runs after it.
check(ci_with_a_failing_demo SCRIPT .ci/run STATUS 3 ENV STAND_IN_BREAK=demo
    SHOWS "^./demo ... FAILED, the end of its output (all of it: build/ci/demo.log):"
          "^stand-in demo: line 7" "^stand-in demo: the match broke off"
    HIDES "stand-in demo: line 6\n" "the demo match played" "cmake --workflow --preset package")
check(ci_with_a_failing_package SCRIPT .ci/run STATUS 1 ENV STAND_IN_BREAK=package
    SHOWS "^./demo ... done"
          "cmake --workflow --preset package ... FAILED, the end of its output (all of it: build/ci/package.log):"
          "error: 'rnage' was not declared in this scope")
file(COPY_FILE ${stand_in}/failing_test ${copy}/test)
check(ci_with_failing_tests SCRIPT .ci/run STATUS 1 SHOWS "== linux leg FAILED" HIDES "./demo")

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
