# Compiles for 64-bit Windows with clang, for MSVC's C++ ABI
# (x86_64-pc-windows-msvc) or MinGW-w64's (x86_64-w64-mingw32), with
# MinGW-w64's C headers and the libstdc++ headers of its g++ standing in for
# the target's own. For object files that tests read: nothing links.
#
#     cmake -DCMAKE_TOOLCHAIN_FILE=tests/msvc_abi/clang-windows.cmake
#           -DNIMBREL_CLANG_TARGET=x86_64-pc-windows-msvc|x86_64-w64-mingw32
#           -DNIMBREL_CLANGXX=<clang++>
#           "-DNIMBREL_LIBSTDCXX_INCLUDE_DIRS=<libstdc++'s three folders>"
#           -DNIMBREL_MINGW_INCLUDE_DIR=<MinGW-w64's headers> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

foreach(setting IN ITEMS NIMBREL_CLANG_TARGET NIMBREL_CLANGXX NIMBREL_LIBSTDCXX_INCLUDE_DIRS
                         NIMBREL_MINGW_INCLUDE_DIR)
    if(NOT ${setting})
        message(FATAL_ERROR "clang-windows.cmake: ${setting} not given")
    endif()
endforeach()
# The compiler checks' own projects read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NIMBREL_CLANG_TARGET NIMBREL_CLANGXX
     NIMBREL_LIBSTDCXX_INCLUDE_DIRS NIMBREL_MINGW_INCLUDE_DIR)

set(CMAKE_CXX_COMPILER ${NIMBREL_CLANGXX})
set(CMAKE_CXX_COMPILER_TARGET ${NIMBREL_CLANG_TARGET})
# The checks would link a program, for which there is no MSVC library here.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Only the stand-in headers, in g++'s order with clang's own in place of
# g++'s: libstdc++, clang's resource headers, MinGW-w64's C headers.
execute_process(COMMAND ${NIMBREL_CLANGXX} -print-resource-dir
                OUTPUT_VARIABLE clang_resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${clang_resource_dir}/include")
    message(FATAL_ERROR "clang-windows.cmake: ${NIMBREL_CLANGXX} names no resource folder")
endif()
set(flags -nostdinc)
foreach(dir IN LISTS NIMBREL_LIBSTDCXX_INCLUDE_DIRS ITEMS ${clang_resource_dir}/include
                                                        ${NIMBREL_MINGW_INCLUDE_DIR})
    list(APPEND flags "-isystem ${dir}")
endforeach()
if(NIMBREL_CLANG_TARGET MATCHES "-msvc$")
    # MinGW-w64's headers take clang for MSVC itself unless it says it is a
    # GNU compiler: stdio.h would put __declspec(nothrow) after a declarator.
    # _mingw.h leaves __MINGW_IMPORT undefined unless __declspec is a macro.
    # libstdc++'s old std::string is the one spelled as MSVC's, std::string
    # and not std::__cxx11::string.
    list(APPEND flags -fgnuc-version=12 -D__declspec=__declspec -D_GLIBCXX_USE_CXX11_ABI=0)
endif()
list(JOIN flags " " CMAKE_CXX_FLAGS_INIT)
