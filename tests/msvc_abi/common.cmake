# What the msvc_abi checks share: the object files that msvc_abi.compiles
# left, the output of a tool, the reading of an MSVC name, and the layouts and
# virtual tables that clang printed as it compiled them.

# The object files of the build for TARGET in WORK_DIR, as that build lists
# them (tests/msvc_abi/module).
function(msvc_abi_objects output work_dir target)
    set(list ${work_dir}/${target}/objects.txt)
    if(NOT EXISTS ${list})
        message(FATAL_ERROR "${list} is missing: msvc_abi.compiles makes it")
    endif()
    file(STRINGS ${list} objects)
    if(NOT objects)
        message(FATAL_ERROR "${list} names no object file")
    endif()
    set(${output} "${objects}" PARENT_SCOPE)
endfunction()

# The whole output of a tool that must succeed.
function(msvc_abi_read_output output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "${command} failed (${status}):\n${errors}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# What an MSVC decorated name declares, as llvm-undname (UNDNAME) reads it,
# on a line of its own after an indent; nothing for a plain name.
function(msvc_abi_reading output name)
    set(${output} "" PARENT_SCOPE)
    if(NOT name MATCHES "^\\?")
        return()
    endif()
    execute_process(COMMAND ${UNDNAME} ${name} OUTPUT_VARIABLE text ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    # llvm-undname repeats the name on a line of its own before its reading.
    string(REGEX REPLACE "^.*\n" "" text "${text}")
    if(status EQUAL 0 AND text AND NOT text STREQUAL name)
        set(${output} "\n      ${text}" PARENT_SCOPE)
    endif()
endfunction()

# What clang printed of the layouts and virtual tables as it compiled the
# objects for TARGET: the files that hold it (FILES_OUTPUT, <object>.layouts)
# and their text, one after the other (TEXT_OUTPUT).
function(msvc_abi_dumps files_output text_output work_dir target)
    msvc_abi_objects(objects ${work_dir} ${target})
    set(files "")
    set(text "")
    foreach(object IN LISTS objects)
        if(NOT EXISTS ${object}.layouts)
            message(FATAL_ERROR "${object}.layouts is missing: msvc_abi.compiles makes it")
        endif()
        list(APPEND files ${object}.layouts)
        file(READ ${object}.layouts dump)
        string(APPEND text "${dump}\n")
    endforeach()
    set(${files_output} "${files}" PARENT_SCOPE)
    set(${text_output} "${text}" PARENT_SCOPE)
endfunction()

# The blocks of TEXT that begin with HEADING, each up to the blank line that
# ends it, without the heading, each followed by the character 0x1f. A list
# could not hold them: their brackets would keep it from splitting.
# msvc_abi_next_block takes them one by one.
function(msvc_abi_blocks output text heading)
    string(ASCII 31 end_of_block)
    set(blocks "")
    string(LENGTH "${heading}" heading_length)
    while(TRUE)
        string(FIND "${text}" "${heading}" start)
        if(start EQUAL -1)
            break()
        endif()
        math(EXPR start "${start} + ${heading_length}")
        string(SUBSTRING "${text}" ${start} -1 text)
        string(FIND "${text}" "\n\n" end)
        string(SUBSTRING "${text}" 0 ${end} block)
        string(APPEND blocks "${block}${end_of_block}")
    endwhile()
    set(${output} "${blocks}" PARENT_SCOPE)
endfunction()

# Takes the first block of BLOCKS (from msvc_abi_blocks) into OUTPUT.
function(msvc_abi_next_block output blocks_variable)
    string(ASCII 31 end_of_block)
    string(FIND "${${blocks_variable}}" "${end_of_block}" end)
    string(SUBSTRING "${${blocks_variable}}" 0 ${end} block)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${${blocks_variable}}" ${end} -1 rest)
    set(${output} "${block}" PARENT_SCOPE)
    set(${blocks_variable} "${rest}" PARENT_SCOPE)
endfunction()
