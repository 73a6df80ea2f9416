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
    file(COPY ${SOURCE_DIR}/cmake/ctest-failures ${stand_in}/debian-packages
         DESTINATION ${copy}/cmake)
    file(COPY_FILE ${stand_in}/project.cmake ${copy}/CMakeLists.txt)
    file(COPY_FILE ${stand_in}/presets.json ${copy}/CMakePresets.json)
    foreach(script IN ITEMS compile unit_test scenario)
        file(COPY_FILE ${stand_in}/${script} ${copy}/${script})
    endforeach()
endfunction()

# Runs SCRIPT (with ARGUMENTS) in the copy under the environment ENV
# (`cmake -E env` arguments) and checks that it ends with STATUS, that its
# screen holds each of SHOWS and none of HIDES, and that each of FILES exists
# in the copy. A text of SHOWS that starts with "^" must be a whole line.
function(check name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SCRIPT;STATUS" "ARGUMENTS;ENV;SHOWS;HIDES;FILES")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${ARG_ENV} ${copy}/${ARG_SCRIPT} ${ARG_ARGUMENTS}
        WORKING_DIRECTORY ${copy} TIMEOUT 120
        RESULT_VARIABLE status OUTPUT_VARIABLE screen ERROR_VARIABLE screen)
    set(problems "")
    if(NOT status STREQUAL ARG_STATUS)
        string(APPEND problems "\n  status ${status}, expected ${ARG_STATUS}")
    endif()
    foreach(text IN LISTS ARG_SHOWS)
        set(wanted "${text}")
        set(haystack "${screen}")
        if(text MATCHES "^\\^(.*)$")
            set(text "${CMAKE_MATCH_1}")
            set(wanted "\n${text}\n")
            set(haystack "\n${screen}")
        endif()
        string(FIND "${haystack}" "${wanted}" at)
        if(at EQUAL -1)
            string(APPEND problems "\n  the screen lacks: ${text}")
        endif()
    endforeach()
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

set(closing "100% tests passed, 0 tests failed out of 3")
# What the stand-ins print only into the logs.
set(step_output "stand-in build: compiling plugin.cpp" "-- Configuring done"
                "Test #1: unit.passes" "Reading package lists")

make_copy()
check(every_leg_passes SCRIPT test STATUS 0
    SHOWS "linux: configure ... done" "linux: build ... done" "linux: tests ... done"
          "tidy: build ... done" "^${closing}" "== linux leg passed" "== asan leg passed"
          "== windows leg passed" "== tidy leg passed"
    HIDES ${step_output} "tidy: tests" "FAILED"
    FILES build/linux/configure.log build/linux/build.log build/linux/test.log
          build/tidy/build.log)
check(verbose_shows_every_step SCRIPT test STATUS 0 ARGUMENTS --verbose linux
    SHOWS "stand-in build: compiling plugin.cpp" "-- Configuring done" "Test #1: unit.passes"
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
# caret, and its log; the leg's tests do not run, the next leg does.
make_copy()
check(a_build_fails SCRIPT test STATUS 1 ENV STAND_IN_BREAK=build ARGUMENTS linux tidy
    SHOWS "linux: build ... FAILED"
          "^    source/plugin.h:12:5: error: 'rnage' was not declared in this scope"
          "^       12 |     rnage = 0;" "^          |     ^~~~~"
          "^    its whole output: build/linux/build.log" "tidy: build ... FAILED"
          "== linux leg FAILED" "== tidy leg FAILED"
    HIDES "linux: tests" "note: 'range' declared here" "before '}' token" "stand-in build")

# Tests fail: ctest's closing line as ctest wrote it, each failed test's name,
# its first lines of failure and the log of its output, and at the end every
# failed test of every leg.
make_copy()
set(unit_log build/linux/failed-tests/Cases_Range.Parses_0.log)
set(script_log build/linux/failed-tests/scenario.demo.log)
check(tests_fail SCRIPT test STATUS 1 ENV STAND_IN_BREAK=test ARGUMENTS linux asan
    SHOWS "linux: tests ... FAILED" "^33% tests passed, 2 tests failed out of 3"
          "^FAILED: Cases/Range.Parses/0 (Failed)"
          "^    tests/range_parser_test.cpp:41: Failure" "^    Expected equality of these values:"
          "^      75" "^    its whole output: ${unit_log}"
          "^FAILED: scenario.demo (Failed)"
          "^    scenarios/demo.nsim:17: expected car 2 hidden (both flags 1), got hidden2 0 and hiddenSelf 0"
          "^    its whole output: ${script_log}"
          "^    ctest's whole output: build/linux/test.log"
          "== tests that failed, each with the log of its whole output:"
          "^   linux: Cases/Range.Parses/0: ${unit_log}" "^   linux: scenario.demo: ${script_log}"
          "^   asan: scenario.demo: build/asan/failed-tests/scenario.demo.log"
    HIDES "Running main()" "warning: " "[  FAILED  ]" "0.000000 game offline match" "Test #1: unit.passes"
    FILES ${unit_log} ${script_log})
set(unit_output "")
if(EXISTS ${copy}/${unit_log})
    file(READ ${copy}/${unit_log} unit_output)
endif()
if(NOT unit_output MATCHES "^Running main\\(\\) from gmock_main.cc\n.*\n\\[  FAILED  \\] Cases/Range.Parses/0 \\(0 ms\\)\n$")
    string(APPEND failures "\ntests_fail: ${unit_log} is not the test's whole output:\n${unit_output}")
endif()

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
