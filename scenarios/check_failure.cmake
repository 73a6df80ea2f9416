# Runs nimbrel-sim and passes when it fails the way it should: with the exit
# status EXIT and the text MESSAGE on standard error.
#
#   -DPROGRAM=...    the program, after the cross-compiling emulator if any
#   -DARGUMENTS=...  its arguments, a list
#   -DSCRIPT=...     a script whose first line reads
#                    "# exits N at line L: TEXT"; EXIT becomes N and MESSAGE
#                    "NAME:L: TEXT", NAME being the script's file name
#   -DEXIT=... -DMESSAGE=...  given directly instead of SCRIPT; MESSAGE may
#                    be a list of texts that must all appear, in any order

if(DEFINED SCRIPT)
    file(READ "${SCRIPT}" head LIMIT 4096)
    string(REGEX MATCH "^[^\n]*" header "${head}")
    if(NOT header MATCHES "^# exits ([12]) at line ([0-9]+): (.+)$")
        message(FATAL_ERROR "${SCRIPT}: the first line must read \"# exits N at line L: TEXT\"")
    endif()
    set(EXIT "${CMAKE_MATCH_1}")
    get_filename_component(name "${SCRIPT}" NAME)
    # One text, which may hold semicolons.
    set(MESSAGE "${name}:${CMAKE_MATCH_2}: ${CMAKE_MATCH_3}")
    string(REPLACE ";" "\\;" MESSAGE "${MESSAGE}")
endif()

execute_process(
    COMMAND ${PROGRAM} ${ARGUMENTS}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)

if(NOT "${status}" STREQUAL "${EXIT}")
    message(FATAL_ERROR "exit status ${status}, expected ${EXIT}\nstandard error:\n${err}")
endif()
foreach(text IN LISTS MESSAGE)
    string(FIND "${err}" "${text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "standard error lacks\n  ${text}\nit reads:\n${err}")
    endif()
endforeach()
