# The INSTALL.txt of a test build's installed tree: what its module is for,
# what the tree holds, and how nimbrel-sim of the same build loads the module.
# It gives no steps for the game, whose host cannot use the module.
set(NIMBREL_GUIDE_TITLE "Nimbrel ${PROJECT_VERSION}, test build on the simulated SDK")
string(LENGTH "${NIMBREL_GUIDE_TITLE}" title_length)
string(REPEAT "=" ${title_length} NIMBREL_GUIDE_RULE)

# One line of the list of files: the name after two spaces, and what it is
# from the 22nd column on.
function(add_tree_line name what)
    string(LENGTH "${name}" length)
    math(EXPR padding "19 - ${length}")
    if(padding LESS 1)
        set(padding 1)
    endif()
    string(REPEAT " " ${padding} spaces)
    set(NIMBREL_TREE_LIST "${NIMBREL_TREE_LIST}  ${name}${spaces}${what}\n" PARENT_SCOPE)
endfunction()

set(NIMBREL_TREE_LIST "")
add_tree_line(${NIMBREL_MODULE_FILE} "the module, a test build")
if(WIN32)
    set(NIMBREL_SIM_COMMAND
        "SIM --module FOLDER\\${NIMBREL_MODULE_FILE} --events scenarios\\demo.nsim")
    if(MINGW)
        set(NIMBREL_SDK_NOTE
            "The module calls the simulated SDK, pluginsdk.dll, and the MinGW-w64\n"
            "runtime DLLs, which Windows looks for beside the program that loads the\n"
            "module, not beside the module: nimbrel-sim.exe has them in its folder.")
    else()
        set(NIMBREL_SDK_NOTE
            "The module calls the simulated SDK, pluginsdk.dll, which Windows looks\n"
            "for beside the program that loads the module, not beside the module:\n"
            "nimbrel-sim.exe has it in its folder.")
    endif()
else()
    set(sdk_file ${CMAKE_SHARED_LIBRARY_PREFIX}pluginsdk${CMAKE_SHARED_LIBRARY_SUFFIX})
    add_tree_line(${sdk_file} "the simulated SDK that the module calls")
    set(NIMBREL_SIM_COMMAND
        "SIM --module FOLDER/${NIMBREL_MODULE_FILE} --events scenarios/demo.nsim")
    set(NIMBREL_SDK_NOTE
        "The module finds ${sdk_file} beside itself. Loaded by nimbrel-sim, which\n"
        "has that library already, it calls nimbrel-sim's copy: a process holds\n"
        "one simulated game.")
endif()
string(JOIN "" NIMBREL_SDK_NOTE ${NIMBREL_SDK_NOTE})
add_tree_line(LICENSE "the MIT licence under which you may use and share it")
add_tree_line(CHANGELOG.md "what each version does and changed")
add_tree_line(INSTALL.txt "this file")
string(REGEX REPLACE "\n$" "" NIMBREL_TREE_LIST "${NIMBREL_TREE_LIST}")

configure_file(${PROJECT_SOURCE_DIR}/packaging/test-build-INSTALL.txt.in
               ${PROJECT_BINARY_DIR}/packaging/player/INSTALL.txt @ONLY)
