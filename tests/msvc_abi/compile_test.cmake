# Compiles the module's code (nimbrel_core, from its own source list) with
# clang to object files for MSVC's C++ ABI, x86_64-pc-windows-msvc, and for
# MinGW-w64's, x86_64-w64-mingw32, each with the project's warnings as errors,
# and keeps what clang printed of the layouts and virtual tables. The other
# msvc_abi tests read what it leaves in WORK_DIR/<target>: objects.txt, the
# object files, and compile.log.
#
#     cmake -DSOURCE_DIR=<project> -DWORK_DIR=<folder> -DVERSION=<project version>
#           -DCONFIGURE_OPTIONS=<generator, make program> -DCLANGXX=<clang++>
#           -DLIBSTDCXX_INCLUDE_DIRS=<libstdc++'s folders> -DMINGW_INCLUDE_DIR=<folder>
#           -P compile_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS SOURCE_DIR WORK_DIR VERSION CONFIGURE_OPTIONS CLANGXX
                       LIBSTDCXX_INCLUDE_DIRS MINGW_INCLUDE_DIR)
    if(NOT ${input})
        message(FATAL_ERROR "${input} not given")
    endif()
endforeach()

# The first error lines of a failed step, and where its whole output is.
function(fail what log)
    file(STRINGS ${log} errors REGEX ": (fatal )?error: |^CMake Error|^ninja: error")
    list(SUBLIST errors 0 8 errors)
    list(TRANSFORM errors PREPEND "    ")
    list(JOIN errors "\n" shown)
    if(NOT shown)
        set(shown "    (no line of it names an error)")
    endif()
    message(FATAL_ERROR "${what} failed:\n${shown}\nits whole output: ${log}")
endfunction()

foreach(target IN ITEMS x86_64-pc-windows-msvc x86_64-w64-mingw32)
    # Configured afresh each time: clang prints the layouts only as it
    # compiles, and a configure takes the toolchain file's flags only once.
    set(build_dir ${WORK_DIR}/${target})
    file(REMOVE_RECURSE ${build_dir})
    file(MAKE_DIRECTORY ${build_dir})
    # Without optimisation, so that the objects keep every inline function
    # they use, the standard library's among them, whose names
    # msvc_abi.standard_type_names reads. Optimisation changes no name.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/msvc_abi/module -B ${build_dir}
                ${CONFIGURE_OPTIONS} -DCMAKE_BUILD_TYPE=Debug
                -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/tests/msvc_abi/clang-windows.cmake
                -DNIMBREL_CLANG_TARGET=${target} -DNIMBREL_CLANGXX=${CLANGXX}
                "-DNIMBREL_LIBSTDCXX_INCLUDE_DIRS=${LIBSTDCXX_INCLUDE_DIRS}"
                -DNIMBREL_MINGW_INCLUDE_DIR=${MINGW_INCLUDE_DIR}
                -DNIMBREL_SOURCE_DIR=${SOURCE_DIR} -DNIMBREL_VERSION=${VERSION}
        OUTPUT_FILE ${build_dir}/configure.log ERROR_FILE ${build_dir}/configure.log
        RESULT_VARIABLE status TIMEOUT 300)
    if(NOT status EQUAL 0)
        fail("Configuring the module's code for ${target}" ${build_dir}/configure.log)
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} --build ${build_dir} --target nimbrel_core
        OUTPUT_FILE ${build_dir}/compile.log ERROR_FILE ${build_dir}/compile.log
        RESULT_VARIABLE status TIMEOUT 300)
    if(NOT status EQUAL 0)
        fail("Compiling the module's code for ${target}" ${build_dir}/compile.log)
    endif()
    file(STRINGS ${build_dir}/objects.txt objects)
    list(LENGTH objects count)
    message(STATUS "${count} object files for ${target} in ${build_dir}")
endforeach()
