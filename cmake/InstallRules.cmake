# What `cmake --install` puts in the prefix, all in its root:
#
#   module           NimbrelPlugin.dll (or .so), LICENSE, CHANGELOG.md; in a
#                    test build for Linux also libpluginsdk.so, the simulated
#                    SDK that the module was built with and finds beside
#                    itself ($ORIGIN)
#   player_guide     INSTALL.txt: in a build for the game, where the module
#                    goes, switching it on and off, the range; in a test
#                    build, what its module is for and how nimbrel-sim loads it
#   simulator        MinGW-w64 test builds only: nimbrel-sim.exe, the simulated
#                    pluginsdk.dll, the MinGW runtime DLLs and the scenario
#                    scripts, for playing the demo on Windows or under Wine
#   simulator_guide  its INSTALL.txt, in place of the one of player_guide
#   debug            the debug files of our programs and libraries of the
#                    components above (DebugFiles.cmake): NAME.debug, or
#                    with MSVC the PDB
#
# A plain install is module and player_guide; the others are installed only
# when asked for by name, as Packaging.cmake does for the zips.
#
# `cmake --install --strip`, and cpack for the zips, strip every program and
# library they install; the build tree keeps them as they were built, with
# their debug information, and each stripped program and library of ours
# names its debug file (.gnu_debuglink), which a debugger then reads from the
# same folder. A Windows build's text files have Windows' line ends.
set(NIMBREL_GAME_BUILD OFF)
if(NIMBREL_SDK_LIBRARY)
    set(NIMBREL_GAME_BUILD ON)
endif()

# nimbrel_install_binaries(COMPONENT NAME [EXCLUDE_FROM_ALL] [TARGETS TARGET...]
#                          [FILES FILE...])
#
# install(TARGETS) strips only the targets it installs, and the MinGW runtime
# DLLs (FILES) are none; every program and library therefore goes through
# here, which installs it as it is and strips the installed copy itself when
# the install strips (CMAKE_INSTALL_DO_STRIP, which cpack sets for
# CPACK_STRIP_FILES). Each of our TARGETS has a debug file, in the component
# debug, to which its stripped copy is linked. binutils stamps a Windows file
# that it rewrites with the time of day unless SOURCE_DATE_EPOCH names
# another; 0 is what the linker wrote (ReproducibleBuilds.cmake), and keeps
# the stripped file the same from build to build.
function(nimbrel_install_binaries)
    cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL" "COMPONENT" "TARGETS;FILES")
    set(exclude)
    if(arg_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    # Each file, its name, and the debug file its stripped copy links to
    # ("-" for none).
    set(files)
    set(names)
    set(links)
    set(debug_files)
    foreach(target IN LISTS arg_TARGETS)
        nimbrel_debug_file(${target} debug_file)
        list(APPEND files $<TARGET_FILE:${target}>)
        list(APPEND names $<TARGET_FILE_NAME:${target}>)
        list(APPEND debug_files ${debug_file})
        if(NIMBREL_SPLITS_DEBUG_FILES)
            list(APPEND links ${debug_file})
        else()
            list(APPEND links -)
        endif()
    endforeach()
    set(split_code "")
    if(NIMBREL_SPLITS_DEBUG_FILES AND arg_TARGETS)
        nimbrel_debug_file_code(split_code ${arg_TARGETS})
        install(CODE "${split_code}" COMPONENT debug EXCLUDE_FROM_ALL)
    endif()
    if(debug_files)
        install(FILES ${debug_files} DESTINATION . COMPONENT debug EXCLUDE_FROM_ALL)
    endif()
    foreach(file IN LISTS arg_FILES)
        list(APPEND files ${file})
        list(APPEND names "$<PATH:GET_FILENAME,${file}>")
        list(APPEND links -)
    endforeach()
    install(PROGRAMS ${files} DESTINATION . COMPONENT ${arg_COMPONENT} ${exclude})
    if(NOT CMAKE_STRIP)
        return()
    endif()
    string(CONFIGURE [[
if(CMAKE_INSTALL_DO_STRIP)
    @split_code@
    set(names "@names@")
    set(links "@links@")
    foreach(name link IN ZIP_LISTS names links)
        set(installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${name}")
        execute_process(
            COMMAND "@CMAKE_COMMAND@" -E env SOURCE_DATE_EPOCH=0 "@CMAKE_STRIP@" "${installed}"
            COMMAND_ERROR_IS_FATAL ANY)
        if(NOT link STREQUAL "-")
            execute_process(
                COMMAND "@CMAKE_COMMAND@" -E env SOURCE_DATE_EPOCH=0
                        "@CMAKE_OBJCOPY@" "--add-gnu-debuglink=${link}" "${installed}"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
endif()]] strip_code @ONLY)
    install(CODE "${strip_code}" COMPONENT ${arg_COMPONENT} ${exclude})
endfunction()

# nimbrel_text_file(FILE VARIABLE): FILE, a text file of the checkout or one
# configured into the build tree, as a build for this system ships it: a copy
# with Windows' line ends in the build tree for Windows, FILE itself
# elsewhere. The copy is made again whenever FILE changes.
function(nimbrel_text_file file variable)
    if(NOT WIN32)
        set(${variable} ${file} PARENT_SCOPE)
        return()
    endif()
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${file}" configured)
    if(configured)
        file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${file})
    else()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
    set(copy ${PROJECT_BINARY_DIR}/packaging/windows_text/${relative})
    # file(READ) gives a line's CR LF as LF: a line end of either kind ends
    # as CR LF.
    file(READ ${file} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${copy}.new "${text}")
    file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
    file(REMOVE ${copy}.new)
    set(${variable} ${copy} PARENT_SCOPE)
endfunction()

set(module_binaries NimbrelPlugin)
# Windows looks for the DLLs that a DLL imports beside the program that loads
# it, not beside the DLL: there, nimbrel-sim brings the simulated SDK.
if(NOT NIMBREL_GAME_BUILD AND NOT WIN32)
    list(APPEND module_binaries pluginsdk)
endif()
nimbrel_install_binaries(COMPONENT module TARGETS ${module_binaries})
nimbrel_text_file(${PROJECT_SOURCE_DIR}/LICENSE licence)
nimbrel_text_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog)
install(FILES ${licence} ${changelog} DESTINATION . COMPONENT module)

set(NIMBREL_MODULE_FILE NimbrelPlugin${CMAKE_SHARED_MODULE_SUFFIX})
if(NIMBREL_GAME_BUILD)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt.in
                   ${PROJECT_BINARY_DIR}/packaging/player/INSTALL.txt @ONLY)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/TestBuildGuide.cmake)
endif()
nimbrel_text_file(${PROJECT_BINARY_DIR}/packaging/player/INSTALL.txt guide)
install(FILES ${guide} DESTINATION . COMPONENT player_guide)

if(MINGW AND NOT NIMBREL_GAME_BUILD)
    nimbrel_install_binaries(
        COMPONENT simulator EXCLUDE_FROM_ALL
        TARGETS nimbrel-sim pluginsdk FILES ${mingw_runtime_copies})
    file(GLOB scenario_scripts ${PROJECT_SOURCE_DIR}/scenarios/*.nsim)
    set(shipped_scripts)
    foreach(script IN LISTS scenario_scripts)
        nimbrel_text_file(${script} shipped)
        list(APPEND shipped_scripts ${shipped})
    endforeach()
    install(FILES ${shipped_scripts} DESTINATION scenarios COMPONENT simulator EXCLUDE_FROM_ALL)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/mingw-test-INSTALL.txt.in
                   ${PROJECT_BINARY_DIR}/packaging/simulator/INSTALL.txt @ONLY)
    nimbrel_text_file(${PROJECT_BINARY_DIR}/packaging/simulator/INSTALL.txt guide)
    install(FILES ${guide} DESTINATION . COMPONENT simulator_guide EXCLUDE_FROM_ALL)
endif()
