# How the project's test programs are made, for tests/ and bench/ alike.
#
#   nimbrel_unit_test(NAME [CORE] SOURCES ...)
#       a GoogleTest program on the simulated SDK and world, its tests
#       discovered by ctest; CORE links the plug-in's code into it
#   nimbrel_discover_tests(TARGET)
#       ctest runs each test of the GoogleTest program TARGET on its own,
#       under the name GoogleTest gives it
#   nimbrel_module_test(NAME SOURCES ...)
#       a unit test that hosts the module file through the host library
#       instead of linking the plug-in's code; NIMBREL_MODULE_FILE_NAME names
#       the module beside the program, and the plug-in's header gives the
#       layout of the object it hosts

# GoogleTest built from source (see GoogleTestFromSource.cmake) or installed;
# found here, at the top, so that every directory sees the same targets.
if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
endif()
find_package(Threads REQUIRED)
include(GoogleTest)

# The parameter's printed value stays out of the names: it may hold bytes that
# change at each build, and spaces and brackets that a -R pattern would take
# for its own. Parameterised tests name their cases instead
# (tests/support/test_names.h).
function(nimbrel_discover_tests target)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        # The first listing under an emulator may wait for it to start up:
        # Wine takes several seconds to create a fresh prefix.
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                             DISCOVERY_TIMEOUT 120)
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
    endif()
endfunction()

function(nimbrel_unit_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "CORE" "" "SOURCES")
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE
        GTest::gtest GTest::gtest_main sim module_host Threads::Threads)
    if(ARG_CORE)
        target_link_libraries(${name} PRIVATE nimbrel_core)
    endif()
    nimbrel_warnings(${name})
    nimbrel_discover_tests(${name})
endfunction()

function(nimbrel_module_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
    nimbrel_unit_test(${name} SOURCES ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/source/NimbrelPlugin)
    target_link_libraries(${name} PRIVATE nimbrel_run_state)
    target_compile_definitions(${name} PRIVATE
        NIMBREL_MODULE_FILE_NAME="$<TARGET_FILE_NAME:NimbrelPlugin>")
    nimbrel_opens_modules(${name})
    add_dependencies(${name} NimbrelPlugin)
endfunction()
