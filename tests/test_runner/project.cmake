# Stands in for the project in a scratch copy of ./test and .ci/run: each
# leg's preset configures this, its build prints a few lines and, with
# STAND_IN_BREAK=build, fails as a compiler does; its tests pass, but with
# STAND_IN_BREAK=test these fail: a GoogleTest check in each of five cases, a
# scenario's expect under the default host and two host behaviours, two
# programs that crash alike, and a check run by `cmake -P`; with
# STAND_IN_BREAK=scenario, the scenario's expect alone.
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()

add_custom_target(compile ALL COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compile VERBATIM)
add_test(NAME unit.passes COMMAND sh -c "echo 'unit.passes: nothing to report'")
foreach(case RANGE 4)
    add_test(NAME Cases/Range.Parses/${case} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/unit_test ${case})
endforeach()
add_test(NAME scenario.demo COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
foreach(behaviour IN ITEMS new_text on_change)
    add_test(NAME scenario.demo.${behaviour}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scenario --${behaviour})
endforeach()
add_test(NAME Crash.One COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/crash)
add_test(NAME Crash.Two COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/crash)
add_test(NAME release.installed_tree COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_SOURCE_DIR}/check.cmake)
