# Reads what the module's object files for MSVC's ABI export (the /EXPORT
# directives that __declspec(dllexport) leaves for the linker) and checks it
# against the module's boundary with the host: the descriptor and the two
# entry points under their plain names, the plug-in base class's special
# members, its two virtual operations and its virtual table, and nothing else:
# nothing of NimbrelPlugin, nothing of the module's own helpers. MSVC's names
# carry what Itanium's do not, public or protected and virtual or not among
# them, so these are the names that the host, built with MSVC, looks up.
#
#     cmake -DWORK_DIR=<msvc_abi.compiles' folder> -DREADOBJ=<llvm-readobj>
#           -DUNDNAME=<llvm-undname> -P exports_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

msvc_abi_require(WORK_DIR READOBJ UNDNAME)

msvc_abi_objects(objects ${WORK_DIR} x86_64-pc-windows-msvc)
msvc_abi_read_output(dump ${READOBJ} --coff-directives ${objects})

# "Directive(s):  /EXPORT:getPlugin /EXPORT:\"??0...@Z\" /EXPORT:exports,DATA"
# for each object; a decorated name comes in quotes.
string(REGEX MATCHALL "/EXPORT:(\"[^\"]+\"|[^ \n\"]+)(,DATA)?" directives "${dump}")
set(exported "")
foreach(directive IN LISTS directives)
    string(REGEX MATCH "^/EXPORT:\"?([^\",]+)\"?(,DATA)?$" export "${directive}")
    list(APPEND exported "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
endforeach()
# An inline member would be exported by each object that compiles it.
list(REMOVE_DUPLICATES exported)

# BakkesMod::Plugin::BakkesModPlugin: public (Q), non-virtual members and
# public virtual (U) ones of a 64-bit class (EAA); V012 names the class itself.
set(base "BakkesModPlugin@Plugin@BakkesMod@@")
set(required
    exports,DATA getPlugin deleteMe
    "??0${base}QEAA@XZ"                          # default constructor
    "??0${base}QEAA@AEBV012@@Z"                  # copy constructor
    "??0${base}QEAA@$$QEAV012@@Z"                # move constructor
    "??4${base}QEAAAEAV012@AEBV012@@Z"           # copy assignment
    "??4${base}QEAAAEAV012@$$QEAV012@@Z"         # move assignment
    "??1${base}QEAA@XZ"                          # destructor, not virtual
    "?onLoad@${base}UEAAXXZ"
    "?onUnload@${base}UEAAXXZ"
    "??_7${base}6B@,DATA")                       # virtual table

set(failures "")
foreach(name IN LISTS required)
    if(NOT name IN_LIST exported)
        string(REGEX REPLACE ",DATA$" "" bare "${name}")
        msvc_abi_reading(reading "${bare}")
        string(APPEND failures "  not exported: ${name}${reading}\n")
    endif()
endforeach()
foreach(name IN LISTS exported)
    if(NOT name IN_LIST required)
        string(REGEX REPLACE ",DATA$" "" bare "${name}")
        msvc_abi_reading(reading "${bare}")
        string(APPEND failures
               "  exported but not part of the host boundary: ${name}${reading}\n")
    endif()
endforeach()
list(LENGTH required required_count)
list(LENGTH exported exported_count)

if(failures)
    message(FATAL_ERROR
        "The module's object files for MSVC's ABI export other names than its boundary "
        "with the host (${exported_count} names, ${required_count} required):\n${failures}"
        "The host finds these by name, as MSVC decorates them: a name that differs is a "
        "member the host does not find, or one it was never meant to see.")
endif()
message(STATUS "The module's object files for MSVC's ABI export exactly the "
               "${required_count} names of its boundary with the host")
