# The release workflow's game build needs the host's own SDK: its headers and
# its import library, which goes into the module that players get. They are
# the maintainer's to provide, as an archive (zip, tar.gz, 7z ...) at an https
# address in the repository variable NIMBREL_SDK_ARCHIVE_URL, whose SHA-256 is
# the repository variable NIMBREL_SDK_ARCHIVE_SHA256; this script fetches the
# archive over verified TLS, checks it and unpacks it.
#
#   cmake -DDESTINATION=dir [-DENV_FILE=$GITHUB_ENV] -P .ci/fetch-host-sdk.cmake
#
# From the environment:
#   NIMBREL_SDK_ARCHIVE_URL      where the archive is, https (required)
#   NIMBREL_SDK_ARCHIVE_SHA256   its SHA-256 (required)
#   NIMBREL_SDK_INCLUDE_PATH     the headers' folder in the archive (default
#                                include)
#   NIMBREL_SDK_LIBRARY_PATH     the import library in the archive (default
#                                lib/pluginsdk.lib)
#
# Prints NIMBREL_SDK_INCLUDE_DIR and NIMBREL_SDK_LIBRARY, and appends them to
# ENV_FILE as NAME=VALUE lines. Fails, saying why, on anything else: the game
# build and the release then stop.
cmake_minimum_required(VERSION 3.25)

set(url "$ENV{NIMBREL_SDK_ARCHIVE_URL}")
string(TOLOWER "$ENV{NIMBREL_SDK_ARCHIVE_SHA256}" expected_hash)
set(unset "")
foreach(variable IN ITEMS NIMBREL_SDK_ARCHIVE_URL NIMBREL_SDK_ARCHIVE_SHA256)
    if("$ENV{${variable}}" STREQUAL "")
        list(APPEND unset ${variable})
    endif()
endforeach()
if(unset)
    list(LENGTH unset count)
    list(JOIN unset " and " names)
    if(count EQUAL 1)
        set(names "variable ${names} is")
    else()
        set(names "variables ${names} are")
    endif()
    message(FATAL_ERROR
        "The repository ${names} not set. The module for the game is built against the "
        "host's own SDK headers and import library, which this repository does not hold: set "
        "NIMBREL_SDK_ARCHIVE_URL (Settings, Secrets and variables, Actions, Variables) to the "
        "https address of an archive of them, and NIMBREL_SDK_ARCHIVE_SHA256 to its SHA-256. "
        "Nothing is built or published.")
endif()
string(LENGTH "${expected_hash}" length)
if(NOT expected_hash MATCHES "^[0-9a-f]+$" OR NOT length EQUAL 64)
    message(FATAL_ERROR
        "NIMBREL_SDK_ARCHIVE_SHA256 is not a SHA-256 (64 hexadecimal digits): "
        "$ENV{NIMBREL_SDK_ARCHIVE_SHA256}. Nothing is built or published.")
endif()
# The import library goes into the DLL that players get: only TLS, verified,
# keeps anyone on the way from handing over another one.
if(NOT url MATCHES "^[Hh][Tt][Tt][Pp][Ss]://")
    message(FATAL_ERROR
        "NIMBREL_SDK_ARCHIVE_URL must be an https address, not ${url}. Nothing is built or "
        "published.")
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
# Verified whatever CMake's default: before CMake 3.31 it verified nothing.
file(DOWNLOAD "${url}" "${archive}" TLS_VERIFY ON STATUS status)
list(GET status 0 code)
if(NOT code EQUAL 0)
    list(GET status 1 reason)
    message(FATAL_ERROR "Cannot fetch the host's SDK from NIMBREL_SDK_ARCHIVE_URL: ${reason}")
endif()
file(SHA256 "${archive}" hash)
if(NOT hash STREQUAL expected_hash)
    message(FATAL_ERROR
        "The archive at NIMBREL_SDK_ARCHIVE_URL has the SHA-256 ${hash}, not "
        "${expected_hash} as NIMBREL_SDK_ARCHIVE_SHA256 says: it is not the SDK the "
        "maintainer named.")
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
