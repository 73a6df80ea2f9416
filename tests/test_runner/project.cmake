# Stands in for the project in a scratch copy of ./test and .ci/run: each
# leg's preset configures this, its build prints a few lines and, with
# STAND_IN_BREAK=build, fails as a compiler does; its tests pass, but for two
# that fail, one as GoogleTest and one as a script does, with
# STAND_IN_BREAK=test.
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()

add_custom_target(compile ALL COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/compile VERBATIM)
add_test(NAME unit.passes COMMAND sh -c "echo 'unit.passes: nothing to report'")
add_test(NAME Cases/Range.Parses/0 COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/unit_test)
add_test(NAME scenario.demo COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scenario)
