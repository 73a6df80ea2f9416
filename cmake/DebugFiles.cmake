# The debug information of our programs and libraries, kept in files of its
# own for the copies that ship stripped, as Debian's -dbgsym packages and
# Windows' symbol files keep it: with them a crash address in a player's
# copy reads back to a function and a line (docs/releases.md).
#
#   nimbrel_debug_file(TARGET VARIABLE)
#       VARIABLE names TARGET's debug file: with binutils (g++, clang++ and
#       MinGW-w64 builds, NIMBREL_SPLITS_DEBUG_FILES), debug-files/
#       TARGET.debug in the build folder, which the code below writes; with
#       MSVC, TARGET's PDB, which the linker then writes in every
#       configuration. Elsewhere VARIABLE is empty.
#   nimbrel_debug_file_code(VARIABLE TARGET...)
#       VARIABLE gets install code that writes the debug file of each TARGET
#       from the file as built (objcopy --only-keep-debug): the install's
#       strip step links each stripped copy to it, and the component debug
#       installs it (InstallRules.cmake). An install writes it, not the
#       build, so that an install after building a target alone has it too.
#
# objcopy, like strip, stamps a Windows file that it writes with the time of
# day unless SOURCE_DATE_EPOCH names another; 0 is what the linker wrote
# (ReproducibleBuilds.cmake), and keeps the debug files the same from build
# to build.
set(NIMBREL_SPLITS_DEBUG_FILES OFF)
if(CMAKE_OBJCOPY AND CMAKE_STRIP AND NOT MSVC)
    set(NIMBREL_SPLITS_DEBUG_FILES ON)
endif()
# Whether the build has debug files at all, split out or PDBs.
set(NIMBREL_KEEPS_DEBUG_FILES ${NIMBREL_SPLITS_DEBUG_FILES})
if(MSVC)
    set(NIMBREL_KEEPS_DEBUG_FILES ON)
endif()

function(nimbrel_debug_file target variable)
    set(${variable} "" PARENT_SCOPE)
    if(NIMBREL_SPLITS_DEBUG_FILES)
        set(${variable} ${PROJECT_BINARY_DIR}/debug-files/${target}.debug PARENT_SCOPE)
    elseif(MSVC)
        # A build for the game is a Release build, in which neither the
        # compiler nor the linker writes debug information unless told to;
        # /DEBUG would turn off the optimisations of the link that Release
        # has without it, unless they are named.
        set_property(TARGET ${target} PROPERTY MSVC_DEBUG_INFORMATION_FORMAT ProgramDatabase)
        target_link_options(${target} PRIVATE
                            "$<$<CONFIG:Release,MinSizeRel>:/DEBUG;/OPT:REF;/OPT:ICF>")
        set(${variable} $<TARGET_PDB_FILE:${target}> PARENT_SCOPE)
    endif()
endfunction()

function(nimbrel_debug_file_code variable)
    set(built_files)
    set(debug_files)
    foreach(target IN LISTS ARGN)
        nimbrel_debug_file(${target} debug_file)
        list(APPEND built_files $<TARGET_FILE:${target}>)
        list(APPEND debug_files ${debug_file})
    endforeach()
    string(CONFIGURE [[
file(MAKE_DIRECTORY "@PROJECT_BINARY_DIR@/debug-files")
set(built_files "@built_files@")
set(debug_files "@debug_files@")
foreach(built debug_file IN ZIP_LISTS built_files debug_files)
    execute_process(
        COMMAND "@CMAKE_COMMAND@" -E env SOURCE_DATE_EPOCH=0
                "@CMAKE_OBJCOPY@" --only-keep-debug "${built}" "${debug_file}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()]] code @ONLY)
    set(${variable} "${code}" PARENT_SCOPE)
endfunction()
