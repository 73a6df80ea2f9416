# What the tests of installed trees and zips share.

# run(WHAT [IN FOLDER] [OUTPUT VARIABLE] [ERROR VARIABLE] COMMAND ...): runs
# the command in FOLDER, fails naming WHAT unless it exits 0, and gives its
# standard output and standard error, with Windows' line ends made plain, in
# the VARIABLEs.
function(run what)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "IN;OUTPUT;ERROR" "COMMAND")
    if(NOT ARG_IN)
        set(ARG_IN .)
    endif()
    execute_process(COMMAND ${ARG_COMMAND} WORKING_DIRECTORY "${ARG_IN}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REPLACE "\r\n" "\n" out "${out}")
    string(REPLACE "\r\n" "\n" err "${err}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
    endif()
    if(ARG_OUTPUT)
        set(${ARG_OUTPUT} "${out}" PARENT_SCOPE)
    endif()
    if(ARG_ERROR)
        set(${ARG_ERROR} "${err}" PARENT_SCOPE)
    endif()
endfunction()

# require_file_list(FOLDER WHAT EXPECTED...): fails, listing both, unless the
# files under FOLDER (paths relative to it, folders left out) are exactly
# EXPECTED. WHAT names the folder in the message.
function(require_file_list folder what)
    set(expected ${ARGN})
    list(SORT expected)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT found)
    if(NOT found STREQUAL expected)
        list(JOIN expected "\n  " expected_lines)
        list(JOIN found "\n  " found_lines)
        message(FATAL_ERROR "${what} holds\n  ${found_lines}\nnot\n  ${expected_lines}")
    endif()
endfunction()

# make_zip(CPACK CPACK_CONFIG CONFIG SHA256SUM NAME MADE UNPACKED [ALSO NAME...]):
# makes the zips of a build with cpack into the empty folder MADE, where they
# must be NAME.zip and each zip named after ALSO, and nothing more, beside a
# SHA256SUMS of one line for each that `sha256sum -c` accepts; and unzips
# NAME.zip into the empty folder UNPACKED.
function(make_zip cpack cpack_config config sha256sum name made unpacked)
    cmake_parse_arguments(PARSE_ARGV 7 ARG "" "" "ALSO")
    file(REMOVE_RECURSE "${made}" "${unpacked}")
    file(MAKE_DIRECTORY "${made}" "${unpacked}")
    run("cpack" IN "${made}"
        COMMAND "${cpack}" -G ZIP --config "${cpack_config}" -C "${config}" -B "${made}")
    file(GLOB made_files LIST_DIRECTORIES false RELATIVE "${made}" "${made}/*")
    set(zips ${name} ${ARG_ALSO})
    list(TRANSFORM zips APPEND .zip)
    set(expected ${zips} SHA256SUMS)
    list(SORT made_files)
    list(SORT expected)
    if(NOT made_files STREQUAL expected)
        message(FATAL_ERROR "cpack made ${made_files} in ${made}, not ${expected}")
    endif()
    file(STRINGS "${made}/SHA256SUMS" sums)
    set(summed)
    foreach(line IN LISTS sums)
        if(NOT line MATCHES "^[0-9a-f]+  (.*)$")
            message(FATAL_ERROR "SHA256SUMS holds a line that sha256sum does not write: ${line}")
        endif()
        list(APPEND summed "${CMAKE_MATCH_1}")
    endforeach()
    list(SORT summed)
    list(SORT zips)
    if(NOT summed STREQUAL zips)
        message(FATAL_ERROR "SHA256SUMS should hold one line for each of ${zips}, not: ${sums}")
    endif()
    run("sha256sum -c SHA256SUMS" IN "${made}" COMMAND "${sha256sum}" -c SHA256SUMS)
    run("unzipping ${name}.zip" IN "${unpacked}"
        COMMAND ${CMAKE_COMMAND} -E tar xf "${made}/${name}.zip")
endfunction()

# require_texts(FILE TEXT...): fails unless FILE holds every TEXT.
function(require_texts file)
    file(READ "${file}" content)
    foreach(text IN LISTS ARGN)
        string(FIND "${content}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${file} lacks \"${text}\"")
        endif()
    endforeach()
endfunction()

# require_windows_text(FILE [SOURCE]): fails unless every line of FILE ends
# with Windows' CR LF and FILE is SOURCE with its line ends so made. Read as
# hexadecimal, one byte a word: file(READ) as text gives CR LF as LF.
function(require_windows_text file)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
    string(REPLACE " 0d 0a" "" bytes "${bytes}")
    if(bytes MATCHES " 0[ad]")
        message(FATAL_ERROR "${file} has a line end that is not CR LF")
    endif()
    if(ARGC GREATER 1)
        file(READ "${ARGV1}" text)
        string(REPLACE "\n" "\r\n" text "${text}")
        string(HEX "${text}" expected)
        if(NOT hex STREQUAL expected)
            message(FATAL_ERROR "${file} is not ${ARGV1} with Windows' line ends")
        endif()
    endif()
endfunction()
