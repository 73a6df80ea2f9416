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

msvc_abi_require(WORK_DIR)

set(base BakkesMod::Plugin::BakkesModPlugin)
set(name_of_base ${base})
set(name_of_plugin NimbrelPlugin)
# "VFTable for 'Base' (N entries)." heads a class's own table, "VFTable for
# 'Base' in 'Class' (N entries)." the table of one of its bases in a class.
set(tables_of_base "^VFTable for '${base}' \\(")
set(tables_of_plugin "^VFTable for '[^']+' in 'NimbrelPlugin' \\(")
# Entry 0 is the class's RTTI locator, which MSVC's ABI puts just before the
# table: the virtual table pointer points at entry 1, the host's slot 0.
set(expected_of_base "VFTable for '${base}' (3 entries).
   0 | ${base} RTTI
   1 | void ${base}::onLoad()
   2 | void ${base}::onUnload()
")
set(expected_of_plugin "VFTable for '${base}' in 'NimbrelPlugin' (3 entries).
   0 | NimbrelPlugin RTTI
   1 | void NimbrelPlugin::onLoad()
   2 | void NimbrelPlugin::onUnload()
")

# A class's tables, in each object whose compile printed any of them.
msvc_abi_dumps(dumps ${WORK_DIR} x86_64-pc-windows-msvc)
set(failures "")
set(printed "")
foreach(dump IN LISTS dumps)
    file(READ ${dump} text)
    foreach(class IN ITEMS base plugin)
        file(STRINGS ${dump} headings REGEX "${tables_of_${class}}")
        if(NOT headings)
            continue()
        endif()
        list(APPEND printed ${class})
        list(REMOVE_DUPLICATES headings)
        set(tables "")
        foreach(heading IN LISTS headings)
            msvc_abi_block(entries "${text}" "${heading}")
            string(APPEND tables "${heading}\n${entries}\n")
        endforeach()
        if(NOT tables STREQUAL "${expected_of_${class}}")
            string(APPEND failures
                   "The virtual tables of ${name_of_${class}} under MSVC's ABI, in ${dump}:\n"
                   "${tables}where the host calls slot 0 as onLoad and slot 1 as onUnload, "
                   "and no more:\n${expected_of_${class}}")
        endif()
    endforeach()
endforeach()
foreach(class IN ITEMS base plugin)
    if(NOT class IN_LIST printed)
        string(APPEND failures "clang printed no virtual table of ${name_of_${class}}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "The virtual tables of ${base} and of NimbrelPlugin under MSVC's ABI hold "
               "onLoad in slot 0 and onUnload in slot 1, and nothing else")
