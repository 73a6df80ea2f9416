# Builds the module, and what the zip of this build ships, from two copies of
# the sources at different paths, each in a build folder of its own, and
# checks that both give the bytes of this build:
#
# - the module as built (unstripped), against the module this build made;
# - every file the zip ships, as `cmake --install --strip` puts it for the
#   zip's components (the stripped programs and libraries among them),
#   against this build's own install of them;
#
# and that none of those files holds a path of a checkout or a build folder.
# The copies hold only what configuring, building and installing reads, and
# only the targets whose files the zip ships are built; nothing needs git.
#
#   -DSOURCE_DIR=...   the checkout
#   -DBINARY_DIR=...   this build's folder
#   -DMODULE=...       the module this build made
#   -DTARGETS=...      the targets that make the files the zip ships, a list
#   -DSCRATCH=...      a folder for the copies, emptied first
#   -DCONFIG=...       the configuration the module was built in
#   -DBUILD_TYPE=...   the same, for a single-configuration generator
#   -DGENERATOR=... -DPLATFORM=... -DTOOLCHAIN_FILE=... -DCXX_COMPILER=...
#   -DMAKE_PROGRAM=... -DCXX_FLAGS=... -DCXX_FLAGS_CONFIG=...
#   -DLINKER_FLAGS=... -DLINKER_FLAGS_CONFIG=... (the module's)
#   -DEXE_LINKER_FLAGS=... -DEXE_LINKER_FLAGS_CONFIG=...
#   -DSHARED_LINKER_FLAGS=... -DSHARED_LINKER_FLAGS_CONFIG=...
#                      how this build was configured, so that the copies are
#                      configured alike
#   -DNO_LINK_TIME=ON  every DLL, program and debug file must hold 0 as its link time

cmake_minimum_required(VERSION 3.25)

# Names that no path would hold by chance, of different lengths.
set(copies nimbrel-copy-one nimbrel-second-copy-at-a-longer-path)

file(REMOVE_RECURSE "${SCRATCH}")
file(RELATIVE_PATH module_in_build "${BINARY_DIR}" "${MODULE}")
string(TOUPPER "${CONFIG}" config_upper)

set(configure_arguments -G "${GENERATOR}"
    -DNIMBREL_BUILD_TESTS=OFF -DNIMBREL_BUILD_BENCHMARKS=OFF
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${SHARED_LINKER_FLAGS}")
if(BUILD_TYPE)
    list(APPEND configure_arguments "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
         "-DCMAKE_CXX_FLAGS_${config_upper}=${CXX_FLAGS_CONFIG}"
         "-DCMAKE_MODULE_LINKER_FLAGS_${config_upper}=${LINKER_FLAGS_CONFIG}"
         "-DCMAKE_EXE_LINKER_FLAGS_${config_upper}=${EXE_LINKER_FLAGS_CONFIG}"
         "-DCMAKE_SHARED_LINKER_FLAGS_${config_upper}=${SHARED_LINKER_FLAGS_CONFIG}")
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
set(builds "${BINARY_DIR}")
set(names this-build)
foreach(copy IN LISTS copies)
    set(source "${SCRATCH}/${copy}/src")
    set(build "${SCRATCH}/${copy}/build")
    file(MAKE_DIRECTORY "${source}")
    file(COPY "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/LICENSE" "${SOURCE_DIR}/CHANGELOG.md"
              "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/packaging" "${SOURCE_DIR}/source"
         DESTINATION "${source}")
    file(COPY "${SOURCE_DIR}/scenarios" DESTINATION "${source}" FILES_MATCHING PATTERN "*.nsim")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${build}" ${configure_arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "configuring the copy ${copy} failed:\n${out}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} --build "${build}" --config "${CONFIG}"
                --target ${TARGETS} --parallel 4
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "building ${TARGETS} of the copy ${copy} failed:\n${out}")
    endif()
    list(APPEND built "${build}/${module_in_build}")
    list(APPEND builds "${build}")
    list(APPEND names "${copy}")
endforeach()

# What the zip of each build ships: its components, each installed with
# --strip as cpack installs them, into a folder named after the build.
set(shipped_folders)
foreach(build name IN ZIP_LISTS builds names)
    set(CPACK_COMPONENTS_ALL)
    include("${build}/CPackConfig.cmake")
    if(NOT CPACK_COMPONENTS_ALL)
        message(FATAL_ERROR "${build}/CPackConfig.cmake names no components")
    endif()
    set(shipped "${SCRATCH}/shipped/${name}")
    foreach(component IN LISTS CPACK_COMPONENTS_ALL)
        execute_process(
            COMMAND ${CMAKE_COMMAND} --install "${build}" --config "${CONFIG}" --strip
                    --component ${component} --prefix "${shipped}"
            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "installing ${component} of ${build} with --strip failed:\n${out}")
        endif()
    endforeach()
    list(APPEND shipped_folders "${shipped}")
endforeach()

# No path of the checkout, of this build's folder or of either copy, in any
# file; the names of the copies catch a path the others would miss, such as a
# relative one.
set(paths "${SOURCE_DIR}" "${BINARY_DIR}" ${copies})
set(problems "")
file(GLOB_RECURSE shipped_files LIST_DIRECTORIES false "${SCRATCH}/shipped/*")
foreach(file IN LISTS built shipped_files)
    file(READ "${file}" bytes HEX)
    foreach(path IN LISTS paths)
        string(HEX "${path}" hex_path)
        string(FIND "${bytes}" "${hex_path}" at)
        if(NOT at EQUAL -1)
            string(APPEND problems "\n  ${file} holds the path ${path}")
        endif()
    endforeach()
endforeach()

# A DLL's or program's header records when it was linked, unless the linker
# leaves it 0 (MSVC's /Brepro puts a hash of the contents there instead), and
# binutils' strip writes the time of day there unless it is told another. Two
# builds within one second would share a time, so it is read, not compared.
function(read_le32 file offset out)
    file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" big_endian "${hex}")
    math(EXPR value "0x${big_endian}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()
if(NO_LINK_TIME)
    set(windows_files ${built} ${shipped_files})
    list(FILTER windows_files INCLUDE REGEX "\\.(dll|exe|debug)$")
    foreach(file IN LISTS windows_files)
        read_le32("${file}" 60 header_at)  # e_lfanew, where "PE\0\0" starts
        math(EXPR time_at "${header_at} + 8")
        read_le32("${file}" ${time_at} link_time)
        if(NOT link_time EQUAL 0)
            string(APPEND problems "\n  ${file} records its link time (${link_time})")
        endif()
    endforeach()
endif()

# same_bytes(WHAT FILE...): each FILE is byte for byte the first one.
function(same_bytes what)
    list(GET ARGN 0 reference)
    foreach(file IN LISTS ARGN)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${reference}" "${file}"
                        RESULT_VARIABLE differs)
        if(differs)
            file(SIZE "${reference}" reference_size)
            file(SIZE "${file}" size)
            string(APPEND problems "\n  ${what}: ${file} (${size} bytes) differs from "
                                   "${reference} (${reference_size} bytes)")
        endif()
    endforeach()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

# The module as built in each folder, against this build's.
same_bytes("the module as built" ${built})

# The files the zip ships, from each folder, against this build's install:
# the same names, and each with the same bytes.
list(GET shipped_folders 0 shipped_here)
file(GLOB_RECURSE shipped_names LIST_DIRECTORIES false RELATIVE "${shipped_here}"
     "${shipped_here}/*")
list(SORT shipped_names)
foreach(folder IN LISTS shipped_folders)
    file(GLOB_RECURSE names_there LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT names_there)
    if(NOT names_there STREQUAL shipped_names)
        string(APPEND problems "\n  ${folder} holds ${names_there}, not ${shipped_names}")
    endif()
endforeach()
foreach(name IN LISTS shipped_names)
    set(copies_of_it ${shipped_folders})
    list(TRANSFORM copies_of_it APPEND "/${name}")
    same_bytes("${name} as the zip ships it" ${copies_of_it})
endforeach()

if(problems)
    message(FATAL_ERROR "The module or what the zip ships is not reproducible:${problems}")
endif()
list(LENGTH shipped_names shipped_count)
message(STATUS "Three folders built the same ${module_in_build}, and the same "
               "${shipped_count} files for the zip: ${shipped_names}")
