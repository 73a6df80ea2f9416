# Compares the layouts of the records that cross the boundary with the host,
# as clang printed them (-fdump-record-layouts) compiling the module for
# MSVC's ABI and for MinGW-w64's: the plug-in base class, the descriptor and
# each SDK wrapper class that the module lays out. The tests run on the MinGW
# build, so a record laid out otherwise under MSVC's ABI is one they never
# saw: a size, an alignment or the offset of a field, a base or the virtual
# table pointer. The members of the standard library's types inside them are
# libstdc++'s under both and are not compared (docs/game-build.md).
#
#     cmake -DSOURCE_DIR=<project> -DWORK_DIR=<msvc_abi.compiles' folder>
#           -P layouts_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

msvc_abi_require(SOURCE_DIR WORK_DIR)

set(targets x86_64-pc-windows-msvc x86_64-w64-mingw32)

# The records: the base class and the descriptor, and every class or struct
# that the SDK's wrapper headers declare for export.
set(records BakkesMod::Plugin::BakkesModPlugin BakkesMod::Plugin::PluginDescriptor)
file(GLOB wrapper_headers ${SOURCE_DIR}/source/hostsdk/bakkesmod/wrappers/*.h)
foreach(header IN LISTS wrapper_headers)
    file(READ ${header} declarations)
    string(REGEX MATCHALL "(class|struct) +BAKKESMOD_SDK_API +[A-Za-z_][A-Za-z_0-9<>, ]*[A-Za-z_0-9>]"
           declared "${declarations}")
    list(TRANSFORM declared REPLACE "^(class|struct) +BAKKESMOD_SDK_API +" "")
    list(APPEND records ${declared})
endforeach()

# The layout of RECORD in TEXT, clang's output for TARGET, one line each: "size 8,
# alignment 8", then each field, base and virtual table pointer as "offset |
# name", indented as clang indents them. Empty where clang laid it out nowhere.
# HEADINGS: the first line of each layout in TEXT, "0 | class NAME".
function(layout_of output record text target headings)
    # clang names a class argument of a template "class X" or "struct X".
    string(REGEX REPLACE "([][().*+?^$|\\\\])" "\\\\\\1" pattern "${record}")
    string(REGEX REPLACE "([<,]) *" "\\1(class |struct )?" pattern "${pattern}")
    set(${output} "" PARENT_SCOPE)
    set(heading "")
    foreach(line IN LISTS headings)
        if(line MATCHES "^ +0 \\| (class|struct) ${pattern}$")
            set(heading "${line}")
            break()
        endif()
    endforeach()
    if(NOT heading)
        return()
    endif()
    msvc_abi_block(block "${text}" "*** Dumping AST Record Layout\n${heading}")
    # "           | [sizeof=8, dsize=8, align=8,\n           |  nvsize=8, nvalign=8]"
    if(NOT block MATCHES "(^|\n) +\\| \\[sizeof=([0-9]+),[^\n]* align=([0-9]+),")
        message(FATAL_ERROR "${target}: no size of ${record} after ${heading}")
    endif()
    set(layout "size ${CMAKE_MATCH_2}, alignment ${CMAKE_MATCH_3}")
    string(REGEX REPLACE "(^|\n) +\\| \\[.*$" "" block "${block}")
    string(REPLACE "\n" ";" lines "${block}")
    # Below a member of the standard library's, nothing is compared.
    set(inside_standard_type 0)
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^ *([0-9:-]+) \\|( +)(.*)$")
            message(FATAL_ERROR "${target}: ${record}'s layout has a line of no known form: ${line}")
        endif()
        set(offset "${CMAKE_MATCH_1}")
        set(indent "${CMAKE_MATCH_2}")
        set(entry "${CMAKE_MATCH_3}")
        string(LENGTH "${indent}" depth)
        if(inside_standard_type AND depth GREATER inside_standard_type)
            continue()
        endif()
        set(inside_standard_type 0)
        if(entry MATCHES "^((class|struct|union) )?(std|__gnu_cxx)::")
            set(inside_standard_type ${depth})
        endif()
        # MSVC's ABI says vftable, Itanium's vtable.
        string(REGEX REPLACE " v(f)?table pointer\\)$" " virtual table pointer)" entry "${entry}")
        list(APPEND layout "${offset} |${indent}${entry}")
    endforeach()
    set(${output} "${layout}" PARENT_SCOPE)
endfunction()

foreach(target IN LISTS targets)
    msvc_abi_dumps(dumps ${WORK_DIR} ${target})
    set(text_${target} "")
    set(headings_${target} "")
    foreach(dump IN LISTS dumps)
        file(READ ${dump} text)
        string(APPEND text_${target} "${text}\n")
        file(STRINGS ${dump} found REGEX "^ +0 \\| (class|struct) ")
        list(APPEND headings_${target} ${found})
    endforeach()
endforeach()

set(failures "")
set(compared "")
set(laid_out_nowhere "")
foreach(record IN LISTS records)
    foreach(target IN LISTS targets)
        layout_of(layout_${target} "${record}" "${text_${target}}" ${target}
                  "${headings_${target}}")
    endforeach()
    set(msvc "${layout_x86_64-pc-windows-msvc}")
    set(mingw "${layout_x86_64-w64-mingw32}")
    if(msvc STREQUAL "" AND mingw STREQUAL "")
        list(APPEND laid_out_nowhere "${record}")
        continue()
    endif()
    list(APPEND compared "${record}")
    if(msvc STREQUAL mingw)
        continue()
    endif()
    # Line by line, the first ones that differ.
    string(APPEND failures "${record} is laid out otherwise under MSVC's ABI:\n")
    list(LENGTH msvc msvc_count)
    list(LENGTH mingw mingw_count)
    set(count ${msvc_count})
    if(mingw_count GREATER count)
        set(count ${mingw_count})
    endif()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        foreach(side IN ITEMS msvc mingw)
            set(line_${side} "(nothing)")
            if(index LESS ${side}_count)
                list(GET ${side} ${index} line_${side})
            endif()
        endforeach()
        if(NOT line_msvc STREQUAL line_mingw)
            string(APPEND failures "    x86_64-pc-windows-msvc: ${line_msvc}\n"
                                   "    x86_64-w64-mingw32:     ${line_mingw}\n")
        endif()
    endforeach()
endforeach()

foreach(record IN ITEMS BakkesMod::Plugin::BakkesModPlugin BakkesMod::Plugin::PluginDescriptor)
    if(record IN_LIST laid_out_nowhere)
        string(APPEND failures "clang printed no layout of ${record}\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}(all that clang printed: the .layouts files beside the "
                        "objects in ${WORK_DIR}/<target>)")
endif()
list(LENGTH compared compared_count)
list(JOIN compared ", " compared)
message(STATUS "${compared_count} records are laid out alike under both ABIs: ${compared}")
if(laid_out_nowhere)
    list(JOIN laid_out_nowhere ", " laid_out_nowhere)
    message(STATUS "The module lays out none of ${laid_out_nowhere}")
endif()
