# Runs cmake/wine-run on stand-ins for Wine's loader and server and checks
# what it makes of each start: a program that Wine did not start, whatever
# the status, is started once more, and a second drop fails; a program that
# Wine started is never started again, whatever it did; its standard error
# reaches the caller byte for byte, less Wine's trace of the modules it loads.
#
#     cmake -DWINE_RUN=<cmake/wine-run> -DWORK_DIR=<scratch directory> -P wine_run_test.cmake
cmake_minimum_required(VERSION 3.25)

set(fakes ${CMAKE_CURRENT_LIST_DIR}/wine_run)
set(starts ${WORK_DIR}/starts)

# What the stand-in program writes on standard error, its loader's trace
# lines taken out; a line of its own ends without a newline.
set(own_stderr "own line\nhalf line\nlast line, no newline")

# check(NAME STATUS STARTS STDERR [VARIABLE=VALUE...]): runs wine-run on the
# stand-in loader with those settings of it (see tests/wine_run/fake_loader)
# and checks the status, the number of starts and the whole standard error.
function(check name expected_status expected_starts expected_stderr)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    set(settings FAKE_LOADER_STARTS=${starts})
    foreach(setting IN LISTS ARGN)
        list(APPEND settings ${setting})
    endforeach()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${settings}
                ${WINE_RUN} ${WORK_DIR} ${fakes}/fake_loader ${fakes}/fake_wineserver
                ${WORK_DIR}/bin/program.exe --gtest_filter=Suite.Test
        TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(READ ${starts} started)
    string(STRIP "${started}" started)
    set(problems "")
    if(NOT status STREQUAL expected_status)
        string(APPEND problems "  status ${status}, expected ${expected_status}\n")
    endif()
    if(NOT started STREQUAL expected_starts)
        string(APPEND problems "  ${started} starts, expected ${expected_starts}\n")
    endif()
    if(NOT err STREQUAL expected_stderr)
        string(APPEND problems "  standard error:\n[${err}]\n  expected:\n[${expected_stderr}]\n")
    endif()
    # The program's own standard output, whenever it ran.
    set(expected_out "")
    if(expected_stderr MATCHES "half line")
        set(expected_out "ran ${WORK_DIR}/bin/program.exe --gtest_filter=Suite.Test\n")
    endif()
    if(NOT out STREQUAL expected_out)
        string(APPEND problems "  standard output: [${out}], expected [${expected_out}]\n")
    endif()
    # Each dropped start is logged, for a test run to count.
    set(logged 0)
    if(EXISTS ${WORK_DIR}/dropped-starts.log)
        file(STRINGS ${WORK_DIR}/dropped-starts.log drops)
        list(LENGTH drops logged)
    endif()
    math(EXPR expected_drops "${expected_starts} - 1")
    if(expected_stderr MATCHES "a second time")
        set(expected_drops 2)
    endif()
    if(NOT logged EQUAL expected_drops)
        string(APPEND problems "  ${logged} dropped starts logged, expected ${expected_drops}\n")
    endif()
    if(problems)
        message(SEND_ERROR "${name}:\n${problems}")
    endif()
endfunction()

set(program ${WORK_DIR}/bin/program.exe)
set(again "wine-run: Wine did not start ${program} (status %s); starting it once more\n")
string(REPLACE "%s" 1 again_1 "${again}")
string(REPLACE "%s" 0 again_0 "${again}")
set(twice "wine-run: Wine did not start ${program} a second time (status %s)\n")
string(REPLACE "%s" 1 twice_1 "${twice}")
string(REPLACE "%s" 0 twice_0 "${twice}")

# Wine drops the start.
check(dropped_with_1_then_started 0 2 "${again_1}${own_stderr}"
      FAKE_LOADER_DROPS=1 FAKE_LOADER_DROP_STATUS=1)
check(dropped_with_0_then_started 0 2 "${again_0}${own_stderr}"
      FAKE_LOADER_DROPS=1 FAKE_LOADER_DROP_STATUS=0)
check(dropped_with_1_twice 1 2 "${again_1}${twice_1}"
      FAKE_LOADER_DROPS=2 FAKE_LOADER_DROP_STATUS=1)
check(dropped_with_0_twice 1 2 "${again_0}${twice_0}"
      FAKE_LOADER_DROPS=2 FAKE_LOADER_DROP_STATUS=0)

# Wine starts the program, which ends as it will: never started again.
check(ran_and_passed 0 1 "${own_stderr}" FAKE_LOADER_STATUS=0)
check(ran_and_failed_with_1 1 1 "${own_stderr}" FAKE_LOADER_STATUS=1)
check(ran_and_failed_with_3 3 1 "${own_stderr}" FAKE_LOADER_STATUS=3)
set(missing "0024:err:module:import_dll Library gone.dll (which is needed by L\"Z:\\\\work\\\\bin\\\\program.exe\") not found\n")
check(lacked_a_dll 53 1 "own line\nhalf line\n${missing}last line, no newline"
      FAKE_LOADER_MISSING_DLL=gone.dll FAKE_LOADER_STATUS=53)
check(test_program_that_passed 0 1 "${own_stderr}" "FAKE_LOADER_AS=test program")
check(test_program_that_ended_early 1 1
      "${own_stderr}wine-run: ${program} ended before its tests did (status 0)\n"
      "FAKE_LOADER_AS=test program ending early" FAKE_LOADER_STATUS=0)

# What wine-run cannot work with gets one line that says so, status 2, and no
# start of Wine: a closed standard output, a relative state folder. The shell
# closes standard output right before it starts wine-run (cmake -E env would
# open a file of its own there).
function(refused name expected_stderr)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    execute_process(
        COMMAND ${ARGN}
        WORKING_DIRECTORY ${WORK_DIR}
        TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL "2" OR NOT err STREQUAL expected_stderr OR EXISTS ${starts})
        message(SEND_ERROR "${name}: status ${status}, expected 2; standard error:\n[${err}]\n"
                           "expected:\n[${expected_stderr}]")
    endif()
endfunction()
set(stand_ins ${fakes}/fake_loader ${fakes}/fake_wineserver ${WORK_DIR}/bin/program.exe)
refused(closed_standard_output
    "wine-run: standard output is closed; give it one (>/dev/null drops what the program writes)\n"
    sh -c "exec \"$@\" >&-" sh env FAKE_LOADER_STARTS=${starts} ${WINE_RUN} ${WORK_DIR} ${stand_ins})
refused(relative_state_folder
    "wine-run: the state folder must be an absolute path, not state\n"
    ${CMAKE_COMMAND} -E env FAKE_LOADER_STARTS=${starts} ${WINE_RUN} state ${stand_ins})
