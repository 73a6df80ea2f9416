# The release workflow's scripts, run here as the hosted jobs run them:
# .ci/check-release-tag.cmake refuses a tag that is not v<version>;
# .ci/fetch-host-sdk.cmake fails, saying why, without the repository variables,
# on an address that is not https, a certificate it cannot verify or an
# archive it cannot use, and names the SDK's headers and library from a good
# one; GoogleTest's archive is not fetched past a certificate it cannot
# verify either; .ci/gather-release.cmake refuses a zip that does not match
# its SHA256SUMS, and gathers four that do. Runs under https_stand_in.py, which
# serves SERVED.
#
#   -DSOURCE_DIR=...  the checkout
#   -DSCRATCH=...     a folder for archives and outputs, emptied first
#   -DSERVED=...      the folder that https_stand_in.py serves
#   -DVERSION=...     the project's version
#   -DGENERATOR=... -DMAKE_PROGRAM=...  what a configure here uses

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

# Archives served over HTTPS by https_stand_in.py, whose certificate only the
# cases given `trusted` trust: one laid out as the script expects by default,
# one without the library.
set(served "$ENV{HTTPS_STAND_IN_URL}")
set(trusted "-DCMAKE_TLS_CAINFO=$ENV{HTTPS_STAND_IN_CERTIFICATE}")
set(layout "${SCRATCH}/layout")
file(WRITE "${layout}/include/bakkesmod/plugin/bakkesmodplugin.h" "// stand-in\n")
file(WRITE "${layout}/lib/pluginsdk.lib" "stand-in\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${SERVED}/sdk.zip" --format=zip include lib
                WORKING_DIRECTORY "${layout}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${SERVED}/headers-only.zip" --format=zip include
                WORKING_DIRECTORY "${layout}")
file(SHA256 "${SERVED}/sdk.zip" sdk_hash)
file(SHA256 "${SERVED}/headers-only.zip" headers_only_hash)
string(SHA256 wrong_hash "another archive")
string(TOUPPER "${sdk_hash}" sdk_hash_upper)  # as some tools print it
set(url "${served}/sdk.zip")
set(fetched "${SCRATCH}/fetched")
set(env_file "${SCRATCH}/github_env")
set(fetch_to "-DDESTINATION=${fetched};-DENV_FILE=${env_file}")
set(no_url --unset=NIMBREL_SDK_ARCHIVE_URL)
set(no_hash --unset=NIMBREL_SDK_ARCHIVE_SHA256)
set(hash NIMBREL_SDK_ARCHIVE_SHA256=${sdk_hash})

check_script("no variables" fetch-host-sdk.cmake "${no_url};${no_hash}" "${fetch_to}"
             "The repository variables NIMBREL_SDK_ARCHIVE_URL and NIMBREL_SDK_ARCHIVE_SHA256 are not set")
check_script("no address" fetch-host-sdk.cmake "${no_url};${hash}" "${fetch_to}"
             "The repository variable NIMBREL_SDK_ARCHIVE_URL is not set")
check_script("an empty address" fetch-host-sdk.cmake "NIMBREL_SDK_ARCHIVE_URL=;${hash}" "${fetch_to}"
             "The repository variable NIMBREL_SDK_ARCHIVE_URL is not set")
check_script("no checksum" fetch-host-sdk.cmake "NIMBREL_SDK_ARCHIVE_URL=${url};${no_hash}"
             "${fetch_to};${trusted}" "The repository variable NIMBREL_SDK_ARCHIVE_SHA256 is not set")
check_script("a checksum that is no SHA-256" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${url};NIMBREL_SDK_ARCHIVE_SHA256=${sdk_hash}0"
             "${fetch_to};${trusted}" "NIMBREL_SDK_ARCHIVE_SHA256 is not a SHA-256")
string(REGEX REPLACE "^https:" "http:" plain_url "${url}")
foreach(address IN ITEMS "${plain_url}" "file://${SERVED}/sdk.zip")
    check_script("the address ${address}" fetch-host-sdk.cmake
                 "NIMBREL_SDK_ARCHIVE_URL=${address};${hash}" "${fetch_to};${trusted}"
                 "NIMBREL_SDK_ARCHIVE_URL must be an https address, not ${address}")
endforeach()
# The stand-in's certificate, which no one has said to trust, as CMake
# before 3.31 treats any by default (CMAKE_TLS_VERIFY tells later ones to).
check_script("a certificate that nobody trusts" fetch-host-sdk.cmake
             "CMAKE_TLS_VERIFY=0;NIMBREL_SDK_ARCHIVE_URL=${url};${hash}" "${fetch_to}"
             "Cannot fetch the host's SDK from NIMBREL_SDK_ARCHIVE_URL")
check_script("an archive that is not there" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${served}/missing.zip;${hash}" "${fetch_to};${trusted}"
             "Cannot fetch the host's SDK from NIMBREL_SDK_ARCHIVE_URL")
check_script("a wrong checksum" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${url};NIMBREL_SDK_ARCHIVE_SHA256=${wrong_hash}"
             "${fetch_to};${trusted}"
             "has the SHA-256 ${sdk_hash}, not ${wrong_hash} as NIMBREL_SDK_ARCHIVE_SHA256 says")
check_script("an archive without the library" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${served}/headers-only.zip;NIMBREL_SDK_ARCHIVE_SHA256=${headers_only_hash}"
             "${fetch_to};${trusted}" "The SDK archive has no file lib/pluginsdk.lib")

file(REMOVE "${env_file}")
check_script("a good archive" fetch-host-sdk.cmake
             "NIMBREL_SDK_ARCHIVE_URL=${url};NIMBREL_SDK_ARCHIVE_SHA256=${sdk_hash_upper}"
             "${fetch_to};${trusted}" passes)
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

# --- GoogleTest's archive, as the msvc preset has it fetched ---

# A stand-in archive behind the certificate that nobody trusts: configuring
# must fail at the download, not unpack it.
file(WRITE "${layout}/googletest/CMakeLists.txt" "project(googletest NONE)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf "${SERVED}/googletest.tar.gz" googletest
                WORKING_DIRECTORY "${layout}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env CMAKE_TLS_VERIFY=0
            ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/googletest_archive"
            -B "${SCRATCH}/googletest_archive" -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
            "-DNIMBREL_SOURCE_DIR=${SOURCE_DIR}"
            "-DNIMBREL_GTEST_ARCHIVE=${served}/googletest.tar.gz"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[\n ]+" " " flat "${out}")
if(status EQUAL 0)
    string(APPEND failures "\n  GoogleTest's archive: fetched behind a certificate that nobody trusts")
elseif(NOT flat MATCHES "certificate")
    string(APPEND failures "\n  GoogleTest's archive: the configure failed, not for the certificate: ${flat}")
endif()

# --- The zips gathered for publishing ---

# Each artifact as download-artifact leaves it: a zip, its debug-symbols zip
# and the SHA256SUMS that its job wrote; the zip of `changed` changes after
# its job wrote its sum, as a corrupted download would.
set(downloads "${SCRATCH}/downloads")
set(dist "${SCRATCH}/dist")
set(gather "-DVERSION=${VERSION};-DDOWNLOADS=${downloads};-DDESTINATION=${dist}")
function(make_downloads changed)
    file(REMOVE_RECURSE "${downloads}")
    set(sums "")
    foreach(flavour IN ITEMS win64 win64-debug-symbols mingw-test mingw-test-debug-symbols)
        string(REGEX REPLACE "-debug-symbols$" "" artifact "${flavour}")
        set(zip "${downloads}/${artifact}/Nimbrel-${VERSION}-${flavour}.zip")
        file(WRITE "${zip}" "the ${flavour} zip\n")
        file(SHA256 "${zip}" zip_hash)
        file(APPEND "${downloads}/${artifact}/SHA256SUMS" "${zip_hash}  Nimbrel-${VERSION}-${flavour}.zip\n")
        if(flavour STREQUAL changed)
            file(APPEND "${zip}" "changed on its way\n")
        endif()
        string(APPEND sums "${zip_hash}  Nimbrel-${VERSION}-${flavour}.zip\n")
    endforeach()
    set(sums "${sums}" PARENT_SCOPE)
endfunction()

make_downloads(none)
check_script("gathering four good zips" gather-release.cmake "" "${gather}" passes)
if(NOT EXISTS "${dist}/SHA256SUMS")
    string(APPEND failures "\n  gathering four good zips: no SHA256SUMS in ${dist}")
else()
    file(READ "${dist}/SHA256SUMS" written)
    if(NOT written STREQUAL sums)
        string(APPEND failures "\n  gathering four good zips: SHA256SUMS holds \"${written}\", not \"${sums}\"")
    endif()
    foreach(flavour IN ITEMS win64 win64-debug-symbols mingw-test mingw-test-debug-symbols)
        string(REGEX REPLACE "-debug-symbols$" "" artifact "${flavour}")
        set(name "Nimbrel-${VERSION}-${flavour}.zip")
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${downloads}/${artifact}/${name}"
                                "${dist}/${name}" RESULT_VARIABLE differs)
        if(differs)
            string(APPEND failures "\n  gathering four good zips: ${dist}/${name} is not the download")
        endif()
    endforeach()
endif()
foreach(flavour IN ITEMS win64 mingw-test-debug-symbols)
    make_downloads(${flavour})
    check_script("a corrupted ${flavour} zip" gather-release.cmake "" "${gather}"
                 "Nimbrel-${VERSION}-${flavour}.zip has the SHA-256")
    if(EXISTS "${dist}")
        string(APPEND failures "\n  a corrupted ${flavour} zip: ${dist} was made")
    endif()
endforeach()
make_downloads(none)
file(WRITE "${downloads}/win64/SHA256SUMS" "${sdk_hash}  Nimbrel-${VERSION}-other.zip\n")
check_script("a SHA256SUMS without the zip's line" gather-release.cmake "" "${gather}"
             "holds 0 lines with a SHA-256 for Nimbrel-${VERSION}-win64.zip, not one")
# Two lines for one zip, a wrong one and the right one, in either order: no
# line is taken over the other.
set(win64_zip "Nimbrel-${VERSION}-win64.zip")
foreach(order IN ITEMS "wrong first" "right first")
    make_downloads(none)
    file(READ "${downloads}/win64/SHA256SUMS" right)
    set(wrong "${wrong_hash}  ${win64_zip}\n")
    if(order STREQUAL "wrong first")
        file(WRITE "${downloads}/win64/SHA256SUMS" "${wrong}${right}")
    else()
        file(APPEND "${downloads}/win64/SHA256SUMS" "${wrong}")
    endif()
    check_script("a SHA256SUMS with two lines for the zip, the ${order}" gather-release.cmake
                 "" "${gather}" "holds 2 lines with a SHA-256 for ${win64_zip}, not one")
endforeach()
# A SHA256SUMS as a tool on Windows may write it: CRLF line ends, the hash in
# capitals, the zip read as binary ('*'), and a line for another file first.
make_downloads(none)
file(SHA256 "${downloads}/win64/${win64_zip}" win64_hash)
string(TOUPPER "${win64_hash}" win64_hash_upper)
set(win64_debug_zip "Nimbrel-${VERSION}-win64-debug-symbols.zip")
file(SHA256 "${downloads}/win64/${win64_debug_zip}" win64_debug_hash)
file(WRITE "${downloads}/win64/SHA256SUMS"
     "${sdk_hash} *INSTALL.txt\r\n${win64_hash_upper} *${win64_zip}\r\n"
     "${win64_debug_hash} *${win64_debug_zip}\r\n")
check_script("a SHA256SUMS written on Windows" gather-release.cmake "" "${gather}" passes)

if(failures)
    message(FATAL_ERROR "The release scripts misbehave:${failures}")
endif()
