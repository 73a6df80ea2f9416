# Runs a program (nimbrel-sim, or a test program under its emulator) and
# checks how it ended and what it wrote.
#
#   -DPROGRAM=...    the program, after the cross-compiling emulator if any
#   -DARGUMENTS=...  its arguments, a list
#   -DINPUT=...      a file for its standard input (default: none)
#   -DSCRIPT=...     a script whose first line reads
#                    "# exits N at line L: TEXT"; EXIT becomes N, and
#                    "SCRIPT:L: TEXT" must be a whole line of standard error
#                    (the program names a script as it is given); a TEXT
#                    that ends in "..." gives the start of that line
#   -DEXIT=...       the exit status, when no SCRIPT gives it
#   -DSTDERR=... -DSTDOUT=...  texts that must all appear there, a list
#   -DABSENT=...     texts that must appear in neither, a list
#   -DWRITTEN=...    a file the program must write ...
#   -DWRITTEN_TEXT=...  ... holding all of these texts, a list
#   -DNOT_WRITTEN=...   a file the program must not make
#   -DTIMEOUT=...    seconds after which a run that has not ended is stopped
#                    and fails with what it wrote (default 300)

if(DEFINED SCRIPT)
    file(READ "${SCRIPT}" head LIMIT 4096)
    string(REGEX MATCH "^[^\n]*" header "${head}")
    if(NOT header MATCHES "^# exits ([12]) at line ([0-9]+): (.+)$")
        message(FATAL_ERROR "${SCRIPT}: the first line must read \"# exits N at line L: TEXT\"")
    endif()
    set(EXIT "${CMAKE_MATCH_1}")
    set(line "${CMAKE_MATCH_2}")
    set(text "${CMAKE_MATCH_3}")
    # The whole message is meant unless the header says that it gives the
    # start: a message that goes on where the header stops is another one.
    set(error_line "\n${SCRIPT}:${line}: ${text}\n")
    if(text MATCHES "^(.*)\\.\\.\\.$")
        set(error_line "\n${SCRIPT}:${line}: ${CMAKE_MATCH_1}")
    endif()
endif()

foreach(file IN ITEMS WRITTEN NOT_WRITTEN)
    if(DEFINED ${file})
        file(REMOVE "${${file}}")
    endif()
endforeach()
if(NOT DEFINED INPUT)
    set(INPUT /dev/null)
    if(CMAKE_HOST_WIN32)
        set(INPUT NUL)
    endif()
endif()
if(NOT DEFINED TIMEOUT)
    set(TIMEOUT 300)
endif()
execute_process(
    COMMAND ${PROGRAM} ${ARGUMENTS}
    INPUT_FILE "${INPUT}"
    TIMEOUT ${TIMEOUT}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

# A Windows program writes its text output with CR LF line ends.
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
string(SUBSTRING "${out}" 0 4000 out_start)
string(SUBSTRING "${err}" 0 4000 err_start)
set(report "\nstandard output (start):\n${out_start}\nstandard error (start):\n${err_start}")

# Fails unless every text of the list `texts` appears in `content`.
function(require_texts where content texts)
    foreach(text IN LISTS texts)
        string(FIND "${content}" "${text}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${where} lacks\n  ${text}${report}")
        endif()
    endforeach()
endfunction()

if(status MATCHES "timeout")
    message(FATAL_ERROR "the program had not ended after ${TIMEOUT} s and was stopped${report}")
elseif(NOT status MATCHES "^[0-9]+$")
    # Killed by a signal, say: there is no exit status to compare.
    message(FATAL_ERROR "the program did not exit by itself: ${status}${report}")
endif()
if(NOT "${status}" STREQUAL "${EXIT}")
    message(FATAL_ERROR "exit status ${status}, expected ${EXIT}${report}")
endif()
require_texts("standard error" "${err}" "${STDERR}")
if(DEFINED error_line)
    string(FIND "\n${err}" "${error_line}" found)
    if(found EQUAL -1)
        string(STRIP "${error_line}" wanted)
        message(FATAL_ERROR "standard error lacks the line\n  ${wanted}${report}")
    endif()
endif()
require_texts("standard output" "${out}" "${STDOUT}")
foreach(text IN LISTS ABSENT)
    string(FIND "${out}${err}" "${text}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "the output holds\n  ${text}${report}")
    endif()
endforeach()
if(DEFINED NOT_WRITTEN AND EXISTS "${NOT_WRITTEN}")
    message(FATAL_ERROR "${NOT_WRITTEN} was written${report}")
endif()
if(DEFINED WRITTEN)
    if(NOT EXISTS "${WRITTEN}")
        message(FATAL_ERROR "${WRITTEN} was not written${report}")
    endif()
    file(READ "${WRITTEN}" written)
    require_texts("${WRITTEN}" "${written}" "${WRITTEN_TEXT}")
endif()
