# Runs cmake/wine-run on stand-ins for Wine's loader and server and checks
# when it starts a program once more: a GoogleTest program that Wine did not
# start is started again, once; a program that failed for itself is not.
#
#     cmake -DWINE_RUN=<cmake/wine-run> -DWORK_DIR=<scratch directory> -P wine_run_test.cmake
cmake_minimum_required(VERSION 3.25)

set(fakes ${CMAKE_CURRENT_LIST_DIR}/wine_run)
set(starts ${WORK_DIR}/starts)

# Runs wine-run with the loader failing its first `fails` starts, and checks
# the status, what it said and how often the loader was started.
function(check name fails loader_status expected_status expected_starts expected_text)
    file(REMOVE_RECURSE ${WORK_DIR})
    file(MAKE_DIRECTORY ${WORK_DIR})
    set(ENV{FAKE_LOADER_STARTS} ${starts})
    set(ENV{FAKE_LOADER_FAILS} ${fails})
    set(ENV{FAKE_LOADER_STATUS} ${loader_status})
    execute_process(
        COMMAND ${WINE_RUN} ${WORK_DIR} ${fakes}/fake_loader ${fakes}/fake_wineserver
                program.exe ${ARGN}
        TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(READ ${starts} started)
    string(STRIP "${started}" started)
    set(said "${name}: status ${status}, ${started} starts, output:\n${out}")
    if(NOT status STREQUAL expected_status OR NOT started STREQUAL expected_starts)
        message(FATAL_ERROR "expected status ${expected_status} and ${expected_starts} starts; ${said}")
    endif()
    string(FIND "${out}" "${expected_text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the output lacks \"${expected_text}\"; ${said}")
    endif()
endfunction()

set(again "wine-run: Wine did not start program.exe (status 1); starting it once more")
check(started_the_second_time 1 "" 0 2 "${again}" --gtest_filter=Suite.Test)
check(never_started 2 "" 1 2 "${again}" --gtest_filter=Suite.Test)
check(no_google_test_program 0 3 3 1 "" script.nsim)
check(no_google_test_program_that_failed_to_start 1 "" 1 1 "" script.nsim)
check(ran_at_once 0 "" 0 1 "ran program.exe --gtest_filter=Suite.Test" --gtest_filter=Suite.Test)
