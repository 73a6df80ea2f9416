# nimbrel-sim's rooms depend one way, and each shows the others only its
# face. Each room's target links only the rooms below it, and each keeps the
# headers that others use in an include root of its own (ROOM/include/ROOM/),
# the rest in ROOM/private/ROOM/, which only the room and its own tests see;
# so a wrong include mostly fails to build. But a target sees what the rooms
# it links see in turn, so the includes themselves are checked: against the
# table of what each room may reach, for a private header of another room
# (from the rooms and from the program, the files beside them), and for a
# header of a room's face that nothing outside the room includes.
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
set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<]")
set(failures "")
set(ruled "")
# The includes of each room's face from outside the room: "ROOM/NAME" for each.
set(used_faces "")

# check_private(FILE ROOM): FILE, of ROOM ("" for the program), includes no
# other room's private header; notes the faces it includes.
function(check_private file room)
    file(STRINGS ${file} includes REGEX "${include_line}[a-z_]+/[^\">]+[\">]")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "[\"<]([a-z_]+)/([^\">]+)[\">]" included "${line}")
        set(other ${CMAKE_MATCH_1})
        set(header ${CMAKE_MATCH_2})
        if(other STREQUAL room OR NOT other IN_LIST ruled)
            continue()
        endif()
        if(EXISTS ${ROOMS}/${other}/private/${other}/${header})
            string(APPEND failures "  ${file}: ${line} (a private header of ${other}; "
                                   "its face is ${other}/include/${other}/)\n")
        else()
            list(APPEND used_faces ${other}/${header})
        endif()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
    set(used_faces "${used_faces}" PARENT_SCOPE)
endfunction()

foreach(rule IN LISTS rules)
    string(REGEX MATCH "^([a-z_]+):" name "${rule}")
    list(APPEND ruled ${CMAKE_MATCH_1})
endforeach()

foreach(rule IN LISTS rules)
    string(REGEX MATCH "^([a-z_]+):(.*)$" rule "${rule}")
    set(room ${CMAKE_MATCH_1})
    string(REPLACE "|" ";" reachable "${CMAKE_MATCH_2}")
    string(REPLACE "|" ", " allowed "${CMAKE_MATCH_2}")
    if(NOT allowed)
        set(allowed "no other")
    endif()
    set(unreachable ${roots})
    list(REMOVE_ITEM unreachable ${room} ${reachable})
    list(JOIN unreachable "|" unreachable)
    file(GLOB_RECURSE files ${ROOMS}/${room}/*.h ${ROOMS}/${room}/*.cpp)
    if(NOT files)
        message(FATAL_ERROR "no files in ${ROOMS}/${room}")
    endif()
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "${include_line}(${unreachable})/")
        foreach(line IN LISTS includes)
            string(APPEND failures "  ${file}: ${line} (${room} may reach: ${allowed})\n")
        endforeach()
        check_private(${file} ${room})
    endforeach()
endforeach()

# The program, beside the rooms, reaches every room's face.
file(GLOB program ${ROOMS}/*.h ${ROOMS}/*.cpp)
foreach(file IN LISTS program)
    check_private(${file} "")
endforeach()

# A room's face holds only what others use: a header there that no one
# outside the room includes belongs with its private ones.
foreach(room IN LISTS ruled)
    file(GLOB face RELATIVE ${ROOMS}/${room}/include ${ROOMS}/${room}/include/${room}/*.h)
    foreach(header IN LISTS face)
        if(NOT header IN_LIST used_faces)
            string(APPEND failures "  ${ROOMS}/${room}/include/${header}: no other room and not "
                                   "the program includes it (move it to ${room}/private/${room}/)\n")
        endif()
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
    message(FATAL_ERROR "a room reaches past another's face or into one it may not reach:\n"
                        "${failures}")
endif()
message(STATUS "every room of ${ROOMS} reaches only the faces of the rooms its rule names")
