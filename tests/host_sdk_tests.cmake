# How the built module meets the host's SDK: which of the SDK library's
# operations it imports, and a build for the game that compiles it against the
# host's own headers.

# --- The shipped module's imports from pluginsdk, against the list for its ABI ---

set(imports_abi itanium)
if(MSVC)
    get_filename_component(msvc_tools_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
    find_program(NIMBREL_DUMPBIN dumpbin HINTS ${msvc_tools_dir}
                 DOC "MSVC's reader of PE files, for the module's import table")
    set(imports_format dumpbin)
    set(imports_reader ${NIMBREL_DUMPBIN})
    set(imports_abi msvc)
elseif(MINGW)
    set(imports_format objdump)
    set(imports_reader ${CMAKE_OBJDUMP})
else()
    set(imports_format elf)
    set(imports_reader ${CMAKE_NM})
endif()
if(NOT imports_reader)
    message(FATAL_ERROR "No ${imports_format} reader found to read the module's imports with")
endif()
# The list the test writes has the demangled names beside the mangled ones.
if(imports_abi STREQUAL "itanium")
    find_program(NIMBREL_CXXFILT c++filt DOC "Demangles the Itanium C++ ABI's names")
endif()
add_test(NAME module.sdk_imports
         COMMAND ${CMAKE_COMMAND}
                 -DFORMAT=${imports_format} -DREADER=${imports_reader}
                 -DSDK_LIBRARY=$<TARGET_FILE:pluginsdk>
                 -DMODULE=${shipped_module}
                 -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/module_sdk_imports/${imports_abi}.txt
                 -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/module_sdk_imports.${imports_abi}.txt
                 -DDEMANGLER=${NIMBREL_CXXFILT}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/module_sdk_imports_test.cmake)
set_tests_properties(module.sdk_imports PROPERTIES FIXTURES_REQUIRED shipped_module)

# --- A build for the game: the host's headers ahead of source/hostsdk ---

# The sub-build uses this build's generator and compiler. A single-configuration
# one builds without optimisation, which halves the time plugin.cpp takes to
# compile and leaves which headers it reads as it was.
set(game_build_options -G ${CMAKE_GENERATOR})
if(CMAKE_GENERATOR MATCHES "^Visual Studio")
    foreach(option IN ITEMS PLATFORM TOOLSET)
        if(CMAKE_GENERATOR_${option})
            list(APPEND game_build_options -DCMAKE_GENERATOR_${option}=${CMAKE_GENERATOR_${option}})
        endif()
    endforeach()
    if(CMAKE_GENERATOR_INSTANCE)
        list(APPEND game_build_options -DCMAKE_GENERATOR_INSTANCE=${CMAKE_GENERATOR_INSTANCE})
    endif()
else()
    list(APPEND game_build_options
         -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
         -DCMAKE_BUILD_TYPE=)
endif()
if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND game_build_options -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
list(APPEND game_build_options -DNIMBREL_SANITIZE=${NIMBREL_SANITIZE})
list(JOIN game_build_options "$<SEMICOLON>" game_build_options)
set(host ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:nimbrel-sim>)
list(JOIN host "$<SEMICOLON>" host)
set(game_build_dir ${CMAKE_CURRENT_BINARY_DIR}/build-for-game)
add_test(NAME module.builds_against_host_sdk_headers
         COMMAND ${CMAKE_COMMAND}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DWORK_DIR=${game_build_dir}
                 -DCONFIGURE_OPTIONS=${game_build_options}
                 -DCONFIG=$<CONFIG>
                 -DSDK_LIBRARY=$<TARGET_LINKER_FILE:pluginsdk>
                 -DMODULE_NAME=$<TARGET_FILE_NAME:NimbrelPlugin>
                 -DHOST=${host}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/host_sdk_headers_test.cmake)
# A configure, a build and a run of the host: about 5 s on an idle machine.
# Each of the three stops itself after 300 s and shows what it printed, before
# ctest's own limit. The build it leaves in ${game_build_dir}/build is packed
# as the release packs the real one (tests/release).
set_tests_properties(module.builds_against_host_sdk_headers PROPERTIES
    TIMEOUT 1000 FIXTURES_SETUP build_for_the_game)
