# The release workflow's game build needs the host's own SDK: its headers and
# its import library. They are the maintainer's to provide, as an archive
# (zip, tar.gz, 7z ...) at the address in the repository variable
# NIMBREL_SDK_ARCHIVE_URL; this script fetches and unpacks it.
#
#   cmake -DDESTINATION=dir [-DENV_FILE=$GITHUB_ENV] -P .ci/fetch-host-sdk.cmake
#
# From the environment:
#   NIMBREL_SDK_ARCHIVE_URL      where the archive is (required)
#   NIMBREL_SDK_ARCHIVE_SHA256   its SHA-256, checked when given
#   NIMBREL_SDK_INCLUDE_PATH     the headers' folder in the archive (default
#                                include)
#   NIMBREL_SDK_LIBRARY_PATH     the import library in the archive (default
#                                lib/pluginsdk.lib)
#
# Prints NIMBREL_SDK_INCLUDE_DIR and NIMBREL_SDK_LIBRARY, and appends them to
# ENV_FILE as NAME=VALUE lines.
cmake_minimum_required(VERSION 3.25)

set(url "$ENV{NIMBREL_SDK_ARCHIVE_URL}")
if(url STREQUAL "")
    message(FATAL_ERROR
        "The repository variable NIMBREL_SDK_ARCHIVE_URL is not set. The module for the "
        "game is built against the host's own SDK headers and import library, which this "
        "repository does not hold: set NIMBREL_SDK_ARCHIVE_URL (Settings, Secrets and "
        "variables, Actions, Variables) to the address of an archive of them. Nothing is "
        "built or published.")
endif()
if(NOT DESTINATION)
    message(FATAL_ERROR "No DESTINATION given")
endif()
file(TO_CMAKE_PATH "${DESTINATION}" DESTINATION)

set(include_path "$ENV{NIMBREL_SDK_INCLUDE_PATH}")
if(include_path STREQUAL "")
    set(include_path include)
endif()
set(library_path "$ENV{NIMBREL_SDK_LIBRARY_PATH}")
if(library_path STREQUAL "")
    set(library_path lib/pluginsdk.lib)
endif()

file(REMOVE_RECURSE "${DESTINATION}")
file(MAKE_DIRECTORY "${DESTINATION}")
string(REGEX REPLACE "[?#].*$" "" archive_name "${url}")
get_filename_component(archive_name "${archive_name}" NAME)
set(archive "${DESTINATION}/${archive_name}")
file(DOWNLOAD "${url}" "${archive}" STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
    list(GET status 1 reason)
    message(FATAL_ERROR "Cannot fetch the host's SDK from NIMBREL_SDK_ARCHIVE_URL: ${reason}")
endif()
string(TOLOWER "$ENV{NIMBREL_SDK_ARCHIVE_SHA256}" expected_hash)
if(NOT expected_hash STREQUAL "")
    file(SHA256 "${archive}" hash)
    if(NOT hash STREQUAL expected_hash)
        message(FATAL_ERROR
            "The archive at NIMBREL_SDK_ARCHIVE_URL has the SHA-256 ${hash}, not "
            "${expected_hash} as NIMBREL_SDK_ARCHIVE_SHA256 says: it is not the SDK the "
            "maintainer named.")
    endif()
endif()

set(unpacked "${DESTINATION}/sdk")
file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpacked}")
set(include_dir "${unpacked}/${include_path}")
set(library "${unpacked}/${library_path}")
if(NOT IS_DIRECTORY "${include_dir}")
    message(FATAL_ERROR "The SDK archive has no folder ${include_path} (NIMBREL_SDK_INCLUDE_PATH)")
endif()
if(NOT EXISTS "${library}" OR IS_DIRECTORY "${library}")
    message(FATAL_ERROR "The SDK archive has no file ${library_path} (NIMBREL_SDK_LIBRARY_PATH)")
endif()

message(STATUS "NIMBREL_SDK_INCLUDE_DIR=${include_dir}")
message(STATUS "NIMBREL_SDK_LIBRARY=${library}")
if(ENV_FILE)
    file(APPEND "${ENV_FILE}"
         "NIMBREL_SDK_INCLUDE_DIR=${include_dir}\nNIMBREL_SDK_LIBRARY=${library}\n")
endif()
