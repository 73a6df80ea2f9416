# nimbrel-sim's rooms depend one way: script uses session and timeline, the
# timeline reads the session, and the session uses neither. A room's targets
# would still build with an include the other way round when what it names is
# inline, so the includes themselves are checked.
#
#   cmake -DROOMS=source/simhost/nimbrel_sim -P room_dependencies_test.cmake

set(failures "")
foreach(rule IN ITEMS "session:script|timeline" "timeline:script")
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 room)
    list(GET parts 1 unreachable)
    file(GLOB_RECURSE files ${ROOMS}/${room}/*.h ${ROOMS}/${room}/*.cpp)
    if(NOT files)
        message(FATAL_ERROR "no files in ${ROOMS}/${room}")
    endif()
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${unreachable})/")
        foreach(line IN LISTS includes)
            string(APPEND failures "  ${file}: ${line}\n")
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "a room includes one it may not reach:\n${failures}")
endif()
message(STATUS "session reaches neither script nor timeline, and timeline does not reach script")
