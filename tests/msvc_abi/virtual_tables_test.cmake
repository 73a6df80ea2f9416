# Reads the virtual tables of the plug-in base class and of NimbrelPlugin as
# clang built them for MSVC's ABI (-fdump-vtable-layouts) and checks that each
# holds onLoad and onUnload in slots 0 and 1, in that order, and nothing else.
# The host calls the two by slot; with a virtual destructor, which the base
# class must not have, MSVC's ABI puts one slot (the deleting destructor)
# where the host expects another operation.
#
#     cmake -DWORK_DIR=<msvc_abi.compiles' folder> -P virtual_tables_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

if(NOT WORK_DIR)
    message(FATAL_ERROR "WORK_DIR not given")
endif()

msvc_abi_dumps(dumps text ${WORK_DIR} x86_64-pc-windows-msvc)
# "VFTable for 'Base' (N entries)." for a class's own table, "VFTable for
# 'Base' in 'Class' (N entries)." for the table of one of its bases in it.
set(headings "")
foreach(dump IN LISTS dumps)
    file(STRINGS ${dump} found REGEX "^VFTable for '")
    list(APPEND headings ${found})
endforeach()
list(REMOVE_DUPLICATES headings)

# Entry 0 is the class's RTTI locator, which MSVC's ABI puts just before the
# table: the virtual table pointer points at entry 1, the host's slot 0.
set(base BakkesMod::Plugin::BakkesModPlugin)
set(slots_of_base "3 entries).
   0 | ${base} RTTI
   1 | void ${base}::onLoad()
   2 | void ${base}::onUnload()")
set(slots_of_plugin "3 entries).
   0 | NimbrelPlugin RTTI
   1 | void NimbrelPlugin::onLoad()
   2 | void NimbrelPlugin::onUnload()")

set(failures "")
foreach(class IN ITEMS base plugin)
    if(class STREQUAL "base")
        set(name ${base})
        set(heading "VFTable for '${base}' (")
        set(tables_of_class "^VFTable for '${base}' \\(")
    else()
        set(name NimbrelPlugin)
        set(heading "VFTable for '${base}' in 'NimbrelPlugin' (")
        set(tables_of_class "^VFTable for '[^']+' in 'NimbrelPlugin' \\(")
    endif()
    # One table, that of the base class: a second base with virtual
    # operations would give the class a second virtual table pointer.
    set(others "")
    foreach(line IN LISTS headings)
        string(FIND "${line}" "${heading}" at)
        if(line MATCHES "${tables_of_class}" AND NOT at EQUAL 0)
            string(APPEND others "    ${line}\n")
        endif()
    endforeach()
    if(others)
        string(APPEND failures "${name} has other virtual tables than that of ${base}:\n"
                               "${others}")
    endif()
    msvc_abi_blocks(tables "${text}" "${heading}")
    if(tables STREQUAL "")
        string(APPEND failures "clang printed no virtual table of ${name} (${heading}...)\n")
    endif()
    while(NOT tables STREQUAL "")
        msvc_abi_next_block(table tables)
        if(NOT "${table}" STREQUAL "${slots_of_${class}}")
            string(APPEND failures
                   "The virtual table of ${name} under MSVC's ABI is\n${heading}${table}\n"
                   "where the host calls slot 0 as onLoad and slot 1 as onUnload, and no more:\n"
                   "${heading}${slots_of_${class}}\n")
            break()
        endif()
    endwhile()
endforeach()

if(failures)
    list(JOIN dumps "\n    " dumps)
    message(FATAL_ERROR "${failures}(all that clang printed:\n    ${dumps})")
endif()
message(STATUS "The virtual tables of ${base} and of NimbrelPlugin under MSVC's ABI hold "
               "onLoad in slot 0 and onUnload in slot 1, and nothing else")
