# The release workflow's last check before it publishes: gathers the zips that
# the game and mingw-test jobs uploaded, each job's zip and its
# debug-symbols zip beside the SHA256SUMS that the job wrote, checks each zip
# against its line there, and puts the four zips and one SHA256SUMS for all
# in DESTINATION.
#
#   cmake -DVERSION=1.3 -DDOWNLOADS=downloads -DDESTINATION=dist -P .ci/gather-release.cmake
#
# DOWNLOADS holds a folder for each artifact, win64 and mingw-test, as
# actions/download-artifact leaves it. A zip or a SHA256SUMS that is missing,
# a SHA256SUMS without one line for its zip, or a zip whose SHA-256 is not the
# one its job wrote fails it, naming the file, and leaves no DESTINATION:
# nothing is published.
cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS VERSION DOWNLOADS DESTINATION)
    if(NOT ${input})
        message(FATAL_ERROR "No ${input} given")
    endif()
endforeach()

file(REMOVE_RECURSE "${DESTINATION}")
set(zips "")
set(sums "")
# ARTIFACT:ZIP, the zip Nimbrel-VERSION-ZIP.zip of the artifact ARTIFACT.
foreach(artifact_zip IN ITEMS win64:win64 win64:win64-debug-symbols
                              mingw-test:mingw-test mingw-test:mingw-test-debug-symbols)
    string(REGEX MATCH "^(.*):(.*)$" ignored "${artifact_zip}")
    set(flavour "${CMAKE_MATCH_1}")
    set(name "Nimbrel-${VERSION}-${CMAKE_MATCH_2}.zip")
    set(folder "${DOWNLOADS}/${flavour}")
    foreach(file IN ITEMS ${name} SHA256SUMS)
        if(NOT EXISTS "${folder}/${file}")
            message(FATAL_ERROR "The artifact ${flavour} holds no ${file}. Nothing is published.")
        endif()
    endforeach()

    # sha256sum's lines: the hash, a space, a space or '*', the file's name.
    # file(STRINGS) leaves out the carriage returns of lines written on Windows.
    file(STRINGS "${folder}/SHA256SUMS" lines)
    set(expected "")
    set(count 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9A-Fa-f]+) [ *](.*)$" AND CMAKE_MATCH_2 STREQUAL name)
            string(TOLOWER "${CMAKE_MATCH_1}" expected)
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    string(LENGTH "${expected}" length)
    if(NOT count EQUAL 1 OR NOT length EQUAL 64)
        message(FATAL_ERROR
            "The SHA256SUMS of the artifact ${flavour} holds ${count} lines with a SHA-256 for "
            "${name}, not one. Nothing is published.")
    endif()

    file(SHA256 "${folder}/${name}" hash)
    if(NOT hash STREQUAL expected)
        message(FATAL_ERROR
            "${name} has the SHA-256 ${hash}, not ${expected} as the SHA256SUMS of its job says: "
            "the download is not the zip that the job made. Nothing is published.")
    endif()
    list(APPEND zips "${folder}/${name}")
    string(APPEND sums "${hash}  ${name}\n")
endforeach()

file(MAKE_DIRECTORY "${DESTINATION}")
file(COPY ${zips} DESTINATION "${DESTINATION}")
file(WRITE "${DESTINATION}/SHA256SUMS" "${sums}")
message(STATUS "The four zips match their SHA256SUMS; gathered in ${DESTINATION}")
