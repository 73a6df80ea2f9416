# Reads which operations of the SDK library the built module imports and
# compares them with the committed list for its C++ ABI. The module reaches
# the host only through these names, and each carries much of what the
# declarations in source/hostsdk fix: `const`, the types of the parameters
# (`int` or `long`), the classes passed, in MSVC's names the result's type too.
# A changed declaration changes the list, and so must come with a deliberate,
# reviewed edit of it.
#
#     cmake -DFORMAT=elf -DREADER=<nm> -DSDK_LIBRARY=<libpluginsdk.so> ...
#     cmake -DFORMAT=objdump -DREADER=<objdump> -DSDK_LIBRARY=<pluginsdk.dll> ...
#     cmake -DFORMAT=dumpbin -DREADER=<dumpbin> -DSDK_LIBRARY=<pluginsdk.dll> ...
#           -DMODULE=<module file> -DEXPECTED=<committed list> -DACTUAL=<list to write>
#           [-DDEMANGLER=<c++filt, llvm-undname>] -P module_sdk_imports_test.cmake
#     cmake -DFORMAT=objects -DREADER=<llvm-nm> -DMODULE=<list of object files> ...
#
# elf: the module's undefined dynamic symbols that the library defines.
# objdump, dumpbin: the names in the module's import table for the library's
# DLL. objects: the C++ names that the module's object files, compiled for
# MSVC's ABI and not linked, import from a DLL (their __imp_ symbols): the
# SDK library's, since the C runtime's have C names; MODULE is a file that
# lists the objects, one a line. ACTUAL receives the list read, in the
# committed list's form.
cmake_minimum_required(VERSION 3.25)

set(inputs FORMAT READER MODULE EXPECTED ACTUAL)
if(NOT FORMAT STREQUAL "objects")
    list(APPEND inputs SDK_LIBRARY)
endif()
foreach(input IN LISTS inputs)
    if(NOT ${input})
        message(FATAL_ERROR "${input} not given")
    endif()
endforeach()

function(read_output output)
    execute_process(
        COMMAND ${ARGN}
        OUTPUT_VARIABLE text
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(JOIN " " command ${ARGN})
        message(FATAL_ERROR "${command} failed (${status}):\n${errors}")
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# The last word of each line of `text`.
function(last_words output text)
    set(names "")
    string(REGEX MATCHALL "[^\n]+" lines "${text}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^.*[ \t]" "" name "${line}")
        list(APPEND names "${name}")
    endforeach()
    set(${output} "${names}" PARENT_SCOPE)
endfunction()

get_filename_component(sdk_dll "${SDK_LIBRARY}" NAME)
string(REPLACE "." "\\." sdk_dll_pattern "${sdk_dll}")
if(FORMAT STREQUAL "elf")
    read_output(undefined ${READER} --dynamic --undefined-only ${MODULE})
    read_output(defined ${READER} --dynamic --defined-only ${SDK_LIBRARY})
    last_words(undefined "${undefined}")
    last_words(defined "${defined}")
    # Without the symbol versions that follow an '@'.
    list(TRANSFORM undefined REPLACE "@.*$" "")
    list(TRANSFORM defined REPLACE "@.*$" "")
    set(imported "")
    foreach(name IN LISTS undefined)
        if(name IN_LIST defined)
            list(APPEND imported "${name}")
        endif()
    endforeach()
elseif(FORMAT STREQUAL "objdump")
    # "\tDLL Name: pluginsdk.dll", a heading, then "\t<vma>\t<hint>  <name>"
    # lines up to a blank one.
    read_output(dump ${READER} -p ${MODULE})
    if(NOT dump MATCHES "\n\tDLL Name: ${sdk_dll_pattern}\n\t[^\n]*\n((\t[0-9a-f]+\t[^\n]*\n)*)")
        message(FATAL_ERROR "${MODULE} imports nothing from ${sdk_dll}:\n${dump}")
    endif()
    last_words(imported "${CMAKE_MATCH_1}")
elseif(FORMAT STREQUAL "dumpbin")
    # "    pluginsdk.dll", the table's addresses up to a blank line, then
    # "<spaces><hint> <name>" lines up to the next blank one.
    read_output(dump ${READER} /nologo /imports ${MODULE})
    if(NOT dump MATCHES "\n    ${sdk_dll_pattern}\n( [^\n]*\n)*\n(( +[0-9A-Fa-f]+ [^ \n]+\n)*)")
        message(FATAL_ERROR "${MODULE} imports nothing from ${sdk_dll}:\n${dump}")
    endif()
    last_words(imported "${CMAKE_MATCH_2}")
elseif(FORMAT STREQUAL "objects")
    file(STRINGS ${MODULE} objects)
    read_output(undefined ${READER} --undefined-only --format=just-symbols ${objects})
    string(REGEX MATCHALL "\n__imp_\\?[^\n]+" imported "\n${undefined}")
    list(TRANSFORM imported REPLACE "^\n__imp_" "")
    set(sdk_dll "the SDK library")
    set(module_name "The module's code (the object files that ${MODULE} lists)")
else()
    message(FATAL_ERROR "FORMAT ${FORMAT}: elf, objdump, dumpbin or objects")
endif()
list(REMOVE_DUPLICATES imported)
list(SORT imported)

# The committed list: one name a line, each perhaps followed by a comment
# after a '#'; the lines before the first name are its heading.
file(STRINGS "${EXPECTED}" expected_lines)
set(heading "")
set(expected "")
set(expected_entries "")
foreach(line IN LISTS expected_lines)
    string(REGEX REPLACE "#.*$" "" name "${line}")
    string(STRIP "${name}" name)
    if(name)
        list(APPEND expected "${name}")
        list(APPEND expected_entries "${line}")
    elseif(NOT expected)
        string(APPEND heading "${line}\n")
    endif()
endforeach()

# The list read, in the committed list's form, each name followed by its
# demangled form where a demangler reads one.
set(written "${heading}")
set(added "")
foreach(name IN LISTS imported)
    set(entry "${name}")
    if(DEMANGLER)
        execute_process(
            COMMAND ${DEMANGLER} ${name}
            OUTPUT_VARIABLE readable
            OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE demangler_status)
        # llvm-undname repeats the name on a line of its own first.
        string(REGEX REPLACE "^.*\n" "" readable "${readable}")
        if(demangler_status EQUAL 0 AND readable AND NOT readable STREQUAL name)
            set(entry "${name}  # ${readable}")
        endif()
    endif()
    string(APPEND written "${entry}\n")
    if(NOT name IN_LIST expected)
        string(APPEND added "    ${entry}\n")
    endif()
endforeach()
file(WRITE "${ACTUAL}" "${written}")

set(removed "")
foreach(name entry IN ZIP_LISTS expected expected_entries)
    if(NOT name IN_LIST imported)
        string(APPEND removed "    ${entry}\n")
    endif()
endforeach()

list(LENGTH imported imported_count)
if(NOT module_name)
    get_filename_component(module_name "${MODULE}" NAME)
endif()
if(added OR removed)
    set(report "${module_name} imports other operations of ${sdk_dll} than ${EXPECTED} lists.\n")
    if(added)
        string(APPEND report "Imported now, not in the list:\n${added}")
    endif()
    if(removed)
        string(APPEND report "In the list, no longer imported:\n${removed}")
    endif()
    string(APPEND report
        "A declaration in source/hostsdk, or the code that calls the SDK, changed what the "
        "module needs from the host. If the change is meant (the host's own SDK declares it "
        "so), take the list just read and commit it with the change:\n"
        "    cmake -E copy ${ACTUAL} ${EXPECTED}\n"
        "Otherwise restore the declaration.")
    message(FATAL_ERROR "${report}")
endif()
message(STATUS "${module_name} imports the ${imported_count} listed operations of ${sdk_dll}")
