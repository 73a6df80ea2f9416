# Checks, from ctest's own list of the tests of this directory, that every
# host behaviour has scenario runs and that each run named for a behaviour
# gives the program that behaviour's option: a run without it plays the
# default host and passes whatever the plug-in does under the other.
#
#   -DCTEST=...       ctest
#   -DBEHAVIOURS=...  NAME:OPTION pairs, a list

execute_process(
    COMMAND "${CTEST}" --show-only=json-v1
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest cannot list the tests (status ${status}): ${errors}")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON test_count LENGTH "${tests}")
math(EXPR last_test "${test_count} - 1")

foreach(behaviour IN LISTS BEHAVIOURS)
    string(REGEX MATCH "^([^:]*):(.*)$" matched "${behaviour}")
    set(name "${CMAKE_MATCH_1}")
    set(option "${CMAKE_MATCH_2}")
    set(runs FALSE)
    foreach(index RANGE ${last_test})
        string(JSON test GET "${tests}" ${index} name)
        if(NOT test MATCHES "^scenario\\.[^.]+\\.${name}$")
            continue()
        endif()
        set(runs TRUE)
        string(JSON command GET "${tests}" ${index} command)
        string(JSON argument_count LENGTH "${command}")
        math(EXPR last_argument "${argument_count} - 1")
        set(given FALSE)
        foreach(argument_index RANGE ${last_argument})
            string(JSON argument GET "${command}" ${argument_index})
            if(argument STREQUAL option)
                set(given TRUE)
            endif()
        endforeach()
        if(NOT given)
            message(FATAL_ERROR "${test} runs without ${option}: ${command}")
        endif()
    endforeach()
    if(NOT runs)
        message(FATAL_ERROR "no scenario runs under ${option}")
    endif()
endforeach()
