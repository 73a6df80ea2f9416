# nimbrel-sim's rooms depend one way. Each room's target links only the rooms
# below it, and each keeps its headers in an include root of its own, so a
# wrong include mostly fails to build; but a target sees what the rooms it
# links see in turn, so the includes themselves are checked against the table
# of what each room may reach.
#
#   cmake -DROOMS=source/simhost/nimbrel_sim -P room_dependencies_test.cmake
cmake_minimum_required(VERSION 3.25)

# A room, then the include roots it may reach besides its own.
set(rules
    "text:"
    "console:sim"
    "session:text|sim|module_host|bakkesmod|nimbrel|range_reference"
    "timeline:session|text|sim"
    "script:console|session|timeline|text|sim|module_loader")
# Every include root of the project's own code that a room could name.
set(roots text console session timeline script sim module_host module_loader bakkesmod nimbrel
    range_reference)

get_filename_component(ROOMS "${ROOMS}" ABSOLUTE)
set(failures "")
set(ruled "")
foreach(rule IN LISTS rules)
    string(REGEX MATCH "^([a-z_]+):(.*)$" rule "${rule}")
    set(room ${CMAKE_MATCH_1})
    string(REPLACE "|" ";" reachable "${CMAKE_MATCH_2}")
    string(REPLACE "|" ", " allowed "${CMAKE_MATCH_2}")
    if(NOT allowed)
        set(allowed "no other")
    endif()
    list(APPEND ruled ${room})
    set(unreachable ${roots})
    list(REMOVE_ITEM unreachable ${room} ${reachable})
    list(JOIN unreachable "|" unreachable)
    file(GLOB_RECURSE files ${ROOMS}/${room}/*.h ${ROOMS}/${room}/*.cpp)
    if(NOT files)
        message(FATAL_ERROR "no files in ${ROOMS}/${room}")
    endif()
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${unreachable})/")
        foreach(line IN LISTS includes)
            string(APPEND failures "  ${file}: ${line} (${room} may reach: ${allowed})\n")
        endforeach()
    endforeach()
endforeach()

# A room that the table does not name would go unchecked.
file(GLOB rooms LIST_DIRECTORIES true RELATIVE ${ROOMS} ${ROOMS}/*)
foreach(room IN LISTS rooms)
    if(IS_DIRECTORY ${ROOMS}/${room} AND NOT room IN_LIST ruled)
        string(APPEND failures "  ${ROOMS}/${room}: a room that the table of rules does not name\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "a room includes one it may not reach:\n${failures}")
endif()
message(STATUS "every room of ${ROOMS} reaches only the rooms its rule names")
