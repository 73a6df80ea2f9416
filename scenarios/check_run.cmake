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
#   -DUNTOUCHED=...  a file that holds an earlier picture before the run, in a
#                    folder of its own, and the same after it, with nothing
#                    beside it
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
set(earlier "an earlier picture\n")
if(DEFINED UNTOUCHED)
    get_filename_component(untouched_folder "${UNTOUCHED}" DIRECTORY)
    file(REMOVE_RECURSE "${untouched_folder}")
    file(WRITE "${UNTOUCHED}" "${earlier}")
endif()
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

# The start of what the program wrote to `stream`, indented under a line that
# says which stream it is and how much of it is shown.
function(quote_start stream content into)
    string(SUBSTRING "${content}" 0 4000 start)
    set(shown 0)
    set(end 0)
    while(shown LESS 20)
        string(SUBSTRING "${start}" ${end} -1 rest)
        if(rest STREQUAL "")
            break()
        endif()
        string(FIND "${rest}" "\n" at)
        math(EXPR shown "${shown} + 1")
        if(at EQUAL -1)
            string(LENGTH "${start}" end)
        else()
            math(EXPR end "${end} + ${at} + 1")
        endif()
    endwhile()
    string(SUBSTRING "${start}" 0 ${end} lines)
    string(STRIP "${lines}" lines)
    string(REPLACE "\n" "\n  " lines "${lines}")
    string(LENGTH "${content}" length)
    if(length EQUAL 0)
        set(${into} "${stream}: nothing" PARENT_SCOPE)
    elseif(end LESS length)
        set(${into} "${stream}, its first ${shown} lines:\n  ${lines}\n  ..." PARENT_SCOPE)
    else()
        set(${into} "${stream}:\n  ${lines}" PARENT_SCOPE)
    endif()
endfunction()
quote_start("standard error" "${err}" err_seen)
quote_start("standard output" "${out}" out_seen)

# Fails the check as a test fails: what was expected and what the program
# did, as plain lines, its standard error first since a program says there
# why it failed. CMake ends a failed script only through an error of its
# own, which comes last and adds nothing.
function(fail expected)
    message(NOTICE "${expected}\n${err_seen}\n${out_seen}")
    message(FATAL_ERROR "the run above is not what the test expects")
endfunction()

# Fails unless every text of the list `texts` appears in `content`.
function(require_texts where content texts)
    foreach(text IN LISTS texts)
        string(FIND "${content}" "${text}" found)
        if(found EQUAL -1)
            fail("${where} lacks\n  ${text}")
        endif()
    endforeach()
endfunction()

if(status MATCHES "timeout")
    fail("the program had not ended after ${TIMEOUT} s and was stopped")
elseif(NOT status MATCHES "^[0-9]+$")
    # Killed by a signal, say: there is no exit status to compare.
    fail("the program did not exit by itself: ${status}")
endif()
if(NOT "${status}" STREQUAL "${EXIT}")
    fail("exit status ${status}, expected ${EXIT}")
endif()
require_texts("standard error" "${err}" "${STDERR}")
if(DEFINED error_line)
    string(FIND "\n${err}" "${error_line}" found)
    if(found EQUAL -1)
        string(STRIP "${error_line}" wanted)
        fail("standard error lacks the line\n  ${wanted}")
    endif()
endif()
require_texts("standard output" "${out}" "${STDOUT}")
foreach(text IN LISTS ABSENT)
    string(FIND "${out}${err}" "${text}" found)
    if(NOT found EQUAL -1)
        fail("the output holds\n  ${text}")
    endif()
endforeach()
if(DEFINED NOT_WRITTEN AND EXISTS "${NOT_WRITTEN}")
    fail("${NOT_WRITTEN} was written")
endif()
if(DEFINED UNTOUCHED)
    file(READ "${UNTOUCHED}" after)
    file(GLOB beside "${untouched_folder}/*")
    list(REMOVE_ITEM beside "${UNTOUCHED}")
    if(NOT after STREQUAL earlier)
        fail("${UNTOUCHED} holds another picture now:\n  ${after}")
    elseif(beside)
        fail("beside ${UNTOUCHED} lies\n  ${beside}")
    endif()
endif()
if(DEFINED WRITTEN)
    if(NOT EXISTS "${WRITTEN}")
        fail("${WRITTEN} was not written")
    endif()
    file(READ "${WRITTEN}" written)
    require_texts("${WRITTEN}" "${written}" "${WRITTEN_TEXT}")
endif()
