# The premise of the msvc_abi checks: the headers that stand in for MSVC's
# (libstdc++'s) must give the standard types that cross the boundary MSVC's
# names, or the SDK names that the objects import are not MSVC's either.
# std::string is one of them (registerCvar, getStringValue and the callback of
# addOnValueChanged take or give one), and MSVC's own runtime exports members
# of it: MinGW-w64's import library for msvcp60.dll lists them. The objects
# must hold such members of std::string under exactly the names that it lists.
# This test never passes by skipping: without that library it fails.
#
#     cmake -DWORK_DIR=<msvc_abi.compiles' folder> -DNM=<llvm-nm>
#           -DMSVCP_LIBRARY=<libmsvcp60.a> -DUNDNAME=<llvm-undname>
#           -P standard_type_names_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

msvc_abi_require(WORK_DIR NM UNDNAME)
if(NOT EXISTS "${MSVCP_LIBRARY}")
    message(FATAL_ERROR
        "MinGW-w64's import library for MSVC's C++ runtime, libmsvcp60.a, is not there "
        "(${MSVCP_LIBRARY}): without it nothing shows that the stand-in headers give the "
        "standard types MSVC's names, and the other msvc_abi checks prove nothing. It comes "
        "with Debian's mingw-w64-x86-64-dev.")
endif()

# std::basic_string<char, std::char_traits<char>, std::allocator<char>>, as
# MSVC's names spell it in every SDK name that takes or gives a string.
set(string_type "?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@")
set(premises
    "??1${string_type}QEAA@XZ"          # the destructor
    "??0${string_type}QEAA@AEBV01@@Z")  # the copy constructor

msvc_abi_objects(objects ${WORK_DIR} x86_64-pc-windows-msvc)
msvc_abi_read_output(held ${NM} --format=just-symbols ${objects})
msvc_abi_read_output(listed ${NM} --format=just-symbols ${MSVCP_LIBRARY})
string(REGEX MATCHALL "[^\n]+" held "${held}")
string(REGEX MATCHALL "[^\n]+" listed "${listed}")
list(TRANSFORM listed REPLACE "^__imp_" "")

set(failures "")
foreach(name IN LISTS premises)
    msvc_abi_reading(reading "${name}")
    if(NOT name IN_LIST listed)
        string(APPEND failures "  ${name}${reading}\n      is not in ${MSVCP_LIBRARY}\n")
    elseif(NOT name IN_LIST held)
        # What the objects hold instead: std::string's members, spelled otherwise.
        set(instead "")
        foreach(symbol IN LISTS held)
            if(symbol MATCHES "^\\?\\?[01]\\?\\$basic_string@D" AND NOT symbol IN_LIST instead)
                list(APPEND instead "${symbol}")
            endif()
        endforeach()
        list(JOIN instead "\n        " instead)
        string(APPEND failures "  ${name}${reading}\n      is not in the objects, "
                               "whose std::string members are\n        ${instead}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR
        "The premise of the msvc_abi checks fails: the objects do not name std::string's "
        "members as MSVC's runtime exports them:\n${failures}"
        "The SDK names that the objects import are then not those of an MSVC build.")
endif()
list(LENGTH premises count)
message(STATUS "The objects spell std::string as MSVC's runtime does: ${count} of its "
               "members under the names that libmsvcp60.a lists")
