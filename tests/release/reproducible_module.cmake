# Builds the module from two copies of the sources at different paths, each
# in a build folder of its own, and checks that both give the bytes of the
# module that this build made, and that none holds a path of a checkout or a
# build folder. The copies hold only what configuring and building the module
# reads, and only the module target is built; nothing needs git.
#
#   -DSOURCE_DIR=...   the checkout
#   -DBINARY_DIR=...   this build's folder
#   -DMODULE=...       the module this build made
#   -DSCRATCH=...      a folder for the copies, emptied first
#   -DCONFIG=...       the configuration the module was built in
#   -DBUILD_TYPE=...   the same, for a single-configuration generator
#   -DGENERATOR=... -DPLATFORM=... -DTOOLCHAIN_FILE=... -DCXX_COMPILER=...
#   -DMAKE_PROGRAM=... -DCXX_FLAGS=... -DCXX_FLAGS_CONFIG=...
#   -DLINKER_FLAGS=... -DLINKER_FLAGS_CONFIG=...
#                      how this build was configured, so that the copies are
#                      configured alike
#   -DNO_LINK_TIME=ON  the DLL's header must hold 0 as its link time

cmake_minimum_required(VERSION 3.25)

# Names that no path would hold by chance, of different lengths.
set(copies nimbrel-copy-one nimbrel-second-copy-at-a-longer-path)

file(REMOVE_RECURSE "${SCRATCH}")
file(RELATIVE_PATH module_in_build "${BINARY_DIR}" "${MODULE}")
string(TOUPPER "${CONFIG}" config_upper)

set(configure_arguments -G "${GENERATOR}"
    -DNIMBREL_BUILD_TESTS=OFF -DNIMBREL_BUILD_BENCHMARKS=OFF
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${LINKER_FLAGS}")
if(BUILD_TYPE)
    list(APPEND configure_arguments "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
         "-DCMAKE_CXX_FLAGS_${config_upper}=${CXX_FLAGS_CONFIG}"
         "-DCMAKE_MODULE_LINKER_FLAGS_${config_upper}=${LINKER_FLAGS_CONFIG}")
endif()
if(PLATFORM)
    list(APPEND configure_arguments -A "${PLATFORM}")
endif()
if(TOOLCHAIN_FILE)
    list(APPEND configure_arguments "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
# A Visual Studio generator chooses its compiler and build tool itself.
if(NOT GENERATOR MATCHES "^Visual Studio")
    if(CXX_COMPILER AND NOT TOOLCHAIN_FILE)
        list(APPEND configure_arguments "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
    endif()
    if(MAKE_PROGRAM)
        list(APPEND configure_arguments "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
    endif()
endif()

set(built "${MODULE}")
foreach(copy IN LISTS copies)
    set(source "${SCRATCH}/${copy}/src")
    set(build "${SCRATCH}/${copy}/build")
    file(MAKE_DIRECTORY "${source}")
    file(COPY "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/packaging"
         "${SOURCE_DIR}/source"
         DESTINATION "${source}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${build}" ${configure_arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "configuring the copy ${copy} failed:\n${out}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} --build "${build}" --config "${CONFIG}"
                --target NimbrelPlugin --parallel 4
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "building the module of the copy ${copy} failed:\n${out}")
    endif()
    list(APPEND built "${build}/${module_in_build}")
endforeach()

# No path of the checkout, of this build's folder or of either copy, in any of
# the three; the names of the copies catch a path the others would miss, such
# as a relative one.
set(paths "${SOURCE_DIR}" "${BINARY_DIR}" ${copies})
set(problems "")
foreach(file IN LISTS built)
    file(READ "${file}" bytes HEX)
    foreach(path IN LISTS paths)
        string(HEX "${path}" hex_path)
        string(FIND "${bytes}" "${hex_path}" at)
        if(NOT at EQUAL -1)
            string(APPEND problems "\n  ${file} holds the path ${path}")
        endif()
    endforeach()
endforeach()

# A DLL's header records when it was linked, unless the linker leaves it 0
# (MSVC's /Brepro puts a hash of the contents there instead). Two builds
# within one second would share a time, so it is read, not compared.
function(read_le32 file offset out)
    file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" big_endian "${hex}")
    math(EXPR value "0x${big_endian}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()
if(NO_LINK_TIME)
    foreach(file IN LISTS built)
        read_le32("${file}" 60 header_at)  # e_lfanew, where "PE\0\0" starts
        math(EXPR time_at "${header_at} + 8")
        read_le32("${file}" ${time_at} link_time)
        if(NOT link_time EQUAL 0)
            string(APPEND problems "\n  ${file} records its link time (${link_time})")
        endif()
    endforeach()
endif()

list(GET built 0 reference)
foreach(file IN LISTS built)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${reference}" "${file}"
                    RESULT_VARIABLE differs)
    if(differs)
        file(SIZE "${reference}" reference_size)
        file(SIZE "${file}" size)
        string(APPEND problems
               "\n  ${file} (${size} bytes) differs from ${reference} (${reference_size} bytes)")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "The module is not reproducible:${problems}")
endif()
list(LENGTH built count)
message(STATUS "${count} builds of ${module_in_build} in three folders are byte-identical")
