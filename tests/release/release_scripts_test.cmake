# The release workflow's two guards, run here as the hosted job runs them:
# .ci/check-release-tag.cmake refuses a tag that is not v<version>, and
# .ci/fetch-host-sdk.cmake fails, saying why, without the repository variable
# or with an archive it cannot use, and names the SDK's headers and library
# from a good one.
#
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     a folder for archives and outputs, emptied first
#   -DVERSION=...     the project's version

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(failures "")

# Runs a script of .ci with the environment changes `env` (arguments of
# `cmake -E env`) and the definitions `definitions`; `expect` is "passes" or a
# text that its failure must hold.
function(check_script what script env definitions expect)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${env}
                ${CMAKE_COMMAND} ${definitions} -P "${SOURCE_DIR}/.ci/${script}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[\n ]+" " " flat "${out}")
    if(expect STREQUAL "passes")
        if(NOT status EQUAL 0)
            set(failures "${failures}\n  ${what}: failed: ${flat}" PARENT_SCOPE)
        endif()
    elseif(status EQUAL 0)
        set(failures "${failures}\n  ${what}: passed, but must fail with \"${expect}\"" PARENT_SCOPE)
    else()
        string(FIND "${flat}" "${expect}" at)
        if(at EQUAL -1)
            set(failures "${failures}\n  ${what}: failed without \"${expect}\": ${flat}"
                PARENT_SCOPE)
        endif()
    endif()
endfunction()

# --- The tag ---

set(output "${SCRATCH}/github_output")
check_script("tag v${VERSION}" check-release-tag.cmake "" "-DTAG=v${VERSION};-DOUTPUT_FILE=${output}"
             passes)
if(EXISTS "${output}")
    file(READ "${output}" written)
else()
    set(written "")
endif()
if(NOT written STREQUAL "version=${VERSION}\n")
    string(APPEND failures "\n  tag v${VERSION}: the step's output is \"${written}\"")
endif()
set(not_this_version "is not this commit's version: CMakeLists.txt gives ${VERSION}, whose release tag is v${VERSION}")
foreach(tag IN ITEMS v9.9 ${VERSION} v${VERSION}.0 v${VERSION}-rc1 xv${VERSION})
    check_script("tag ${tag}" check-release-tag.cmake "" "-DTAG=${tag}" "${not_this_version}")
endforeach()
check_script("no tag" check-release-tag.cmake "" "" "No tag given")

# --- The host's SDK ---

# An archive laid out as the script expects by default, one with the library
# elsewhere, and its checksum.
set(layout "${SCRATCH}/layout")
file(WRITE "${layout}/include/bakkesmod/plugin/bakkesmodplugin.h" "// stand-in\n")
file(WRITE "${layout}/lib/pluginsdk.lib" "stand-in\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${SCRATCH}/sdk.zip" --format=zip include lib
                WORKING_DIRECTORY "${layout}")
file(SHA256 "${SCRATCH}/sdk.zip" sdk_hash)
string(SHA256 wrong_hash "another archive")
string(TOUPPER "${sdk_hash}" sdk_hash_upper)  # as some tools print it
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${SCRATCH}/headers-only.zip" --format=zip include
                WORKING_DIRECTORY "${layout}")
set(url "file://${SCRATCH}/sdk.zip")
set(fetched "${SCRATCH}/fetched")
set(env_file "${SCRATCH}/github_env")
set(fetch_to "-DDESTINATION=${fetched};-DENV_FILE=${env_file}")

check_script("no variable" fetch-host-sdk.cmake "--unset=NIMBREL_SDK_ARCHIVE_URL" "${fetch_to}"
             "The repository variable NIMBREL_SDK_ARCHIVE_URL is not set")
check_script("an empty variable" fetch-host-sdk.cmake "NIMBREL_SDK_ARCHIVE_URL=" "${fetch_to}"
             "The repository variable NIMBREL_SDK_ARCHIVE_URL is not set")
check_script("an archive that is not there" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=file://${SCRATCH}/missing.zip" "${fetch_to}"
             "Cannot fetch the host's SDK from NIMBREL_SDK_ARCHIVE_URL")
check_script("a wrong checksum" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${url};NIMBREL_SDK_ARCHIVE_SHA256=${wrong_hash}" "${fetch_to}"
             "has the SHA-256 ${sdk_hash}, not ${wrong_hash} as NIMBREL_SDK_ARCHIVE_SHA256 says")
check_script("an archive without the library" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=file://${SCRATCH}/headers-only.zip" "${fetch_to}"
             "The SDK archive has no file lib/pluginsdk.lib")

file(REMOVE "${env_file}")
check_script("a good archive" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${url};NIMBREL_SDK_ARCHIVE_SHA256=${sdk_hash_upper}" "${fetch_to}"
             passes)
set(expected_env "NIMBREL_SDK_INCLUDE_DIR=${fetched}/sdk/include\nNIMBREL_SDK_LIBRARY=${fetched}/sdk/lib/pluginsdk.lib\n")
if(EXISTS "${env_file}")
    file(READ "${env_file}" written)
else()
    set(written "")
endif()
if(NOT written STREQUAL expected_env)
    string(APPEND failures "\n  a good archive: the environment file holds \"${written}\"")
elseif(NOT EXISTS "${fetched}/sdk/include/bakkesmod/plugin/bakkesmodplugin.h")
    string(APPEND failures "\n  a good archive: the headers were not unpacked")
endif()

if(failures)
    message(FATAL_ERROR "The release scripts misbehave:${failures}")
endif()
