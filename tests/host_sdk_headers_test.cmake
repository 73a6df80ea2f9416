# Builds the module as for the game, against a stand-in for the host's SDK
# headers (NIMBREL_SDK_INCLUDE_DIR) and with the simulated pluginsdk as the
# host's library (NIMBREL_SDK_LIBRARY), and shows which headers it took. The
# stand-in holds one header, plugindescriptor.h as source/hostsdk has it but
# for another apiVersion; the other headers it lacks come from source/hostsdk.
# The host program then loads the module and must refuse it for that
# apiVersion, which proves that plugin.cpp, where the descriptor is defined,
# was compiled with the stand-in ahead of source/hostsdk.
#
#     cmake -DSOURCE_DIR=<project> -DWORK_DIR=<directory for the build>
#           -DCONFIGURE_OPTIONS=<generator, compiler...> [-DCONFIG=<configuration>]
#           -DSDK_LIBRARY=<pluginsdk's import library> -DMODULE_NAME=<module file name>
#           -DHOST=<emulator if any, nimbrel-sim> -P host_sdk_headers_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS SOURCE_DIR WORK_DIR SDK_LIBRARY MODULE_NAME HOST)
    if(NOT ${input})
        message(FATAL_ERROR "${input} not given")
    endif()
endforeach()

# A step that hangs is stopped well before ctest's limit for the test, so
# that what it printed is shown.
function(run what)
    execute_process(COMMAND ${ARGN} TIMEOUT 300
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}")
    endif()
endfunction()

# --- The stand-in: the host's header for the descriptor, another apiVersion ---

set(stand_in_api_version 4095)
set(descriptor_header bakkesmod/plugin/plugindescriptor.h)
file(READ ${SOURCE_DIR}/source/hostsdk/${descriptor_header} ours)
string(REGEX REPLACE "pluginApiVersion = [0-9]+;" "pluginApiVersion = ${stand_in_api_version};"
       stand_in "${ours}")
if(stand_in STREQUAL ours)
    message(FATAL_ERROR "source/hostsdk/${descriptor_header} sets no pluginApiVersion")
endif()
set(stand_in_dir ${WORK_DIR}/host-sdk-headers)
set(stand_in_header ${stand_in_dir}/${descriptor_header})
# Rewritten only when it changes, so that a second run builds nothing again.
file(WRITE ${stand_in_header}.new "${stand_in}")
file(COPY_FILE ${stand_in_header}.new ${stand_in_header} ONLY_IF_DIFFERENT)
file(REMOVE ${stand_in_header}.new)

# --- The build for the game ---

set(build_dir ${WORK_DIR}/build)
run("Configuring the build for the game"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build_dir} ${CONFIGURE_OPTIONS}
    -DNIMBREL_BUILD_TESTS=OFF -DNIMBREL_BUILD_BENCHMARKS=OFF
    -DNIMBREL_SDK_INCLUDE_DIR=${stand_in_dir} -DNIMBREL_SDK_LIBRARY=${SDK_LIBRARY})
set(config_option "")
if(CONFIG)
    set(config_option --config ${CONFIG})
endif()
run("Building the module for the game"
    ${CMAKE_COMMAND} --build ${build_dir} --target NimbrelPlugin ${config_option})

# A multi-configuration generator puts the module in a directory of its
# configuration.
set(module ${build_dir}/bin/${MODULE_NAME})
if(CONFIG AND EXISTS ${build_dir}/bin/${CONFIG}/${MODULE_NAME})
    set(module ${build_dir}/bin/${CONFIG}/${MODULE_NAME})
endif()

# --- The host reads the stand-in's apiVersion from the module's descriptor ---

message(STATUS "The host must refuse ${module} for apiVersion ${stand_in_api_version}, which only "
               "the stand-in's ${descriptor_header} gives: if it does not, plugin.cpp was "
               "compiled against source/hostsdk's.")
set(PROGRAM ${HOST})
set(ARGUMENTS --module ${module} ${SOURCE_DIR}/scenarios/modules/load.nsim)
set(EXIT 2)
set(STDERR "its descriptor gives apiVersion ${stand_in_api_version}, but this host speaks")
include(${SOURCE_DIR}/scenarios/check_run.cmake)
