# What the msvc_abi checks share: their inputs, the object files that
# msvc_abi.compiles left, the output of a tool, the reading of an MSVC name,
# and the layouts and virtual tables that clang printed as it compiled them.

# Fails unless each of the variables named is given.
function(msvc_abi_require)
    foreach(input IN LISTS ARGN)
        if(NOT ${input})
            message(FATAL_ERROR "${input} not given")
        endif()
    endforeach()
endfunction()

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

# The files in which clang printed the layouts and virtual tables as it
# compiled each object for TARGET, <object>.layouts.
function(msvc_abi_dumps output work_dir target)
    msvc_abi_objects(objects ${work_dir} ${target})
    set(files "")
    foreach(object IN LISTS objects)
        if(NOT EXISTS ${object}.layouts)
            message(FATAL_ERROR "${object}.layouts is missing: msvc_abi.compiles makes it")
        endif()
        list(APPEND files ${object}.layouts)
    endforeach()
    set(${output} "${files}" PARENT_SCOPE)
endfunction()

# What clang printed under the line HEADING in TEXT, up to the blank line
# that ends it; empty where TEXT has no such line.
function(msvc_abi_block output text heading)
    set(${output} "" PARENT_SCOPE)
    string(FIND "${text}" "${heading}\n" start)
    if(start EQUAL -1)
        return()
    endif()
    string(LENGTH "${heading}\n" length)
    math(EXPR start "${start} + ${length}")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "\n\n" end)
    string(SUBSTRING "${text}" 0 ${end} block)
    set(${output} "${block}" PARENT_SCOPE)
endfunction()
