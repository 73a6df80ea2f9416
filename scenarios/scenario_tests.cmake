# How the scenarios are tested, for scenarios/ and its folders alike:
#
#   nimbrel_scenario(NAME SCRIPT)
#       SCRIPT must run to its end with every expect holding, under the
#       default host and under each host behaviour
#   nimbrel_sim_check(NAME [SCRIPT S] [EXIT N] [INPUT FILE] [WRITTEN FILE]
#                     [NOT_WRITTEN FILE] [UNTOUCHED FILE] [ARGUMENTS ...] [STDERR ...]
#                     [STDOUT ...] [ABSENT ...] [WRITTEN_TEXT ...])
#       a run of nimbrel-sim whose exit status and output check_run.cmake
#       checks
#
# Both run the module file that ${module} names.

# What a host may choose to do with change callbacks, each against the
# default: the plug-in must play every scenario the same under all of them.
set(host_behaviours
    "new_text:--callback-text=new"
    "empty_text:--callback-text=empty"
    "on_change:--callbacks=on-change"
    "called_when_hooked:--call-when-hooked")

# A script that must run to its end with every expect holding, under the
# default host and under each host behaviour.
function(nimbrel_scenario name script)
    add_test(NAME scenario.${name} COMMAND nimbrel-sim --module ${module} ${script})
    foreach(behaviour IN LISTS host_behaviours)
        string(REGEX MATCH "^([^:]*):(.*)$" matched "${behaviour}")
        add_test(NAME scenario.${name}.${CMAKE_MATCH_1}
                 COMMAND nimbrel-sim --module ${module} ${CMAKE_MATCH_2} ${script})
    endforeach()
endfunction()

# A run of nimbrel-sim whose exit status and output are checked; the keywords
# are those of check_run.cmake. The emulator is named here because ctest adds
# it only to a test whose command is the program itself.
function(nimbrel_sim_check name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SCRIPT;EXIT;INPUT;WRITTEN;NOT_WRITTEN;UNTOUCHED"
                          "ARGUMENTS;STDERR;STDOUT;ABSENT;WRITTEN_TEXT")
    set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:nimbrel-sim>)
    set(check)
    foreach(keyword IN ITEMS SCRIPT EXIT INPUT WRITTEN NOT_WRITTEN UNTOUCHED)
        if(DEFINED ARG_${keyword})
            list(APPEND check -D${keyword}=${ARG_${keyword}})
        endif()
    endforeach()
    # Lists travel to the check as one argument each.
    foreach(keyword IN ITEMS PROGRAM ARGUMENTS STDERR STDOUT ABSENT WRITTEN_TEXT)
        set(values ${ARG_${keyword}})
        if(keyword STREQUAL "PROGRAM")
            set(values ${program})
        endif()
        list(JOIN values "$<SEMICOLON>" joined)
        list(APPEND check -D${keyword}=${joined})
    endforeach()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} ${check} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_run.cmake)
    # The check stops a run that hangs after 300 s and shows what it wrote;
    # ctest's own limit lies beyond, so that the check gets to say it.
    set_tests_properties(${name} PROPERTIES TIMEOUT 360)
endfunction()
