# Runs cmake/wine-run on stand-ins for Wine's loader and server and checks
# what it makes of each start: a program that Wine did not start, whatever
# the status, is started once more, and a second drop fails; a program that
# Wine started is never started again, whatever it did; its standard error
# reaches the caller byte for byte, less Wine's trace of the modules it loads.
# The loader runs with address-space randomization off, at the prefix's boot
# as at the program's start, and the caller's own WINEDEBUG gets that trace
# added, as the stand-in loader records.
#
#     cmake -DWINE_RUN=<cmake/wine-run> -DWORK_DIR=<scratch directory> -P wine_run_test.cmake
cmake_minimum_required(VERSION 3.25)

set(fakes ${CMAKE_CURRENT_LIST_DIR}/wine_run)
set(starts ${WORK_DIR}/starts)
set(record ${WORK_DIR}/record)

# What the stand-in program writes on standard error, its loader's trace
# lines taken out; a line of its own ends without a newline.
set(own_stderr "own line\nhalf line\nlast line, no newline")

# check(NAME STATUS STARTS STDERR [VARIABLE=VALUE...] [RECORD LINE...]): runs
# wine-run on the stand-ins with those settings of them (see
# tests/wine_run/fake_loader), WINEDEBUG and WINEDLLOVERRIDES unset unless a
# setting gives them, and checks the status, the number of starts and the
# whole standard error; with RECORD, also what the stand-in loader recorded of
# each of its starts, the prefix's boot included (RECORD alone: none).
function(check name expected_status expected_starts expected_stderr)
    cmake_parse_arguments(PARSE_ARGV 4 ARG "" "" "RECORD")
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    set(settings FAKE_LOADER_STARTS=${starts} FAKE_LOADER_RECORD=${record})
    foreach(setting IN LISTS ARG_UNPARSED_ARGUMENTS)
        list(APPEND settings ${setting})
    endforeach()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=WINEDEBUG --unset=WINEDLLOVERRIDES ${settings}
                ${WINE_RUN} ${WORK_DIR} ${fakes}/fake_loader ${fakes}/fake_wineserver
                ${WORK_DIR}/bin/program.exe --gtest_filter=Suite.Test
        TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(started 0)
    if(EXISTS ${starts})
        file(READ ${starts} started)
        string(STRIP "${started}" started)
    endif()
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
    if(expected_drops LESS 0)
        set(expected_drops 0)
    endif()
    if(expected_stderr MATCHES "a second time")
        set(expected_drops 2)
    endif()
    if(NOT logged EQUAL expected_drops)
        string(APPEND problems "  ${logged} dropped starts logged, expected ${expected_drops}\n")
    endif()
    if(DEFINED ARG_RECORD OR "RECORD" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
        set(recorded "")
        if(EXISTS ${record})
            file(STRINGS ${record} recorded)
        endif()
        if(NOT "${recorded}" STREQUAL "${ARG_RECORD}")
            list(JOIN recorded "\n    " recorded)
            list(JOIN ARG_RECORD "\n    " expected_record)
            string(APPEND problems
                "  the loader recorded:\n    ${recorded}\n  expected:\n    ${expected_record}\n")
        endif()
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

# What the loader is given, at the boot of a new server's prefix and at the
# program's start: address-space randomization off; the trace of loaded
# modules added to the caller's own WINEDEBUG, or to the quiet default where
# the caller gives none or an empty one; the caller's own WINEDLLOVERRIDES, or
# none of Wine's installers.
set(quiet "WINEDEBUG=-all,err+module,err+virtual,trace+loaddll,")
set(no_installers " WINEDLLOVERRIDES=mscoree,mshtml=")
set(off "address-space randomization off,")
check(new_server_boots_the_prefix 0 1 "${own_stderr}" FAKE_WINESERVER_STATUS=0
      RECORD "wineboot: ${off} ${quiet}${no_installers}"
             "program.exe: ${off} ${quiet}${no_installers}")
check(callers_settings_at_the_boot 0 1 "${own_stderr}" FAKE_WINESERVER_STATUS=0
      WINEDEBUG=-all WINEDLLOVERRIDES=mscoree=
      RECORD "wineboot: ${off} WINEDEBUG=-all,trace+loaddll, WINEDLLOVERRIDES=mscoree="
             "program.exe: ${off} WINEDEBUG=-all,trace+loaddll, WINEDLLOVERRIDES=mscoree=")
check(callers_debug_settings 0 1 "${own_stderr}" WINEDEBUG=-loaddll
      RECORD "program.exe: ${off} WINEDEBUG=-loaddll,trace+loaddll,${no_installers}")
check(callers_empty_settings 0 1 "${own_stderr}" WINEDEBUG= WINEDLLOVERRIDES=
      RECORD "program.exe: ${off} ${quiet}${no_installers}")

# A server that fails to start: said, with its status, and nothing is run.
set(server_failed "wine-run: ${fakes}/fake_wineserver failed with status 1; see ${WORK_DIR}/wineserver.log\n")
check(server_failed 1 0 "${server_failed}" FAKE_WINESERVER_STATUS=1 RECORD)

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
