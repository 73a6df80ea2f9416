# Reads a built module's PE headers and export table with objdump and checks
# that it is a 64-bit x86-64 DLL exporting what the host looks up by name: the
# descriptor, the two entry points and the plug-in base class's members, and
# nothing else of the module's own.
#
#     cmake -DOBJDUMP=<objdump> -DMODULE=<NimbrelPlugin.dll> -P module_export_table_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS OBJDUMP MODULE)
    if(NOT ${input})
        message(FATAL_ERROR "${input} not given")
    endif()
endforeach()

execute_process(
    COMMAND ${OBJDUMP} -p ${MODULE}
    OUTPUT_VARIABLE dump
    ERROR_VARIABLE dump_errors
    RESULT_VARIABLE dump_status)
if(NOT dump_status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed (${dump_status}):\n${dump_errors}")
endif()

set(failures "")

# --- The file: PE32+ for x86-64, flagged as a DLL ---

if(NOT dump MATCHES "file format pei-x86-64\n")
    string(APPEND failures "  not a PE image for x86-64\n")
endif()
if(NOT dump MATCHES "\nMagic[\t ]+020b[\t ]+\\(PE32\\+\\)\n")
    string(APPEND failures "  optional header is not PE32+\n")
endif()
# The characteristics' names follow their hexadecimal value, one per indented line.
if(NOT dump MATCHES "\nCharacteristics 0x[0-9a-f]+\n((\t[^\n]*\n)*)")
    string(APPEND failures "  no file characteristics\n")
elseif(NOT CMAKE_MATCH_1 MATCHES "\tDLL\n")
    string(APPEND failures "  file characteristics lack DLL\n")
endif()

# --- The export table: names as the host's GetProcAddress sees them ---

set(exported "")
if(dump MATCHES "\\[Ordinal/Name Pointer\\] Table\n((\t\\[ *[0-9]+\\] [^\n]*\n)*)")
    # Each line is "\t[index] name"; the brackets go before the text becomes a
    # list, where they would stop it from splitting.
    string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]*)\n" "\\1;" exported "${CMAKE_MATCH_1}")
    list(REMOVE_ITEM exported "")
endif()

# The plug-in base class, BakkesMod::Plugin::BakkesModPlugin, in the Itanium
# C++ ABI that g++ uses on Windows too: each constructor and the destructor
# come as complete-object (C1, D1) and base-subobject (C2, D2) symbols.
set(base_class "N9BakkesMod6Plugin15BakkesModPlugin")
set(required
    exports getPlugin deleteMe
    _Z${base_class}C1Ev _Z${base_class}C2Ev           # default constructor
    _Z${base_class}C1ERKS1_ _Z${base_class}C2ERKS1_   # copy constructor
    _Z${base_class}C1EOS1_ _Z${base_class}C2EOS1_     # move constructor
    _Z${base_class}aSERKS1_                           # copy assignment
    _Z${base_class}aSEOS1_                            # move assignment
    _Z${base_class}D1Ev _Z${base_class}D2Ev           # destructor
    _Z${base_class}6onLoadEv
    _Z${base_class}8onUnloadEv
    _ZTV${base_class}E)                               # virtual table

foreach(name IN LISTS required)
    if(NOT name IN_LIST exported)
        string(APPEND failures "  not exported: ${name}\n")
    endif()
endforeach()

# Anything else exported is a leak: the module's own classes and functions
# stay inside it.
foreach(name IN LISTS exported)
    if(NOT name IN_LIST required AND NOT name MATCHES "^_Z[A-Z]*${base_class}")
        string(APPEND failures "  exported but not part of the host boundary: ${name}\n")
    endif()
endforeach()

list(LENGTH exported exported_count)
if(failures)
    list(JOIN exported "\n    " listing)
    message(FATAL_ERROR "${MODULE}:\n${failures}  its ${exported_count} exports:\n    ${listing}")
endif()
message(STATUS "${MODULE}: PE32+ x86-64 DLL; ${exported_count} exports, all on the host boundary")
