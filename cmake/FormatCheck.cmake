# The target check_formatting fails, naming them and the command that formats
# them, on the C++ files of the project's own that clang-format, with the
# repository's .clang-format, would change (cmake/check-formatting). The
# `tidy` preset builds it.
option(NIMBREL_CHECK_FORMATTING "Add the target check_formatting, which fails on a C++ file that clang-format would change" OFF)

if(NIMBREL_CHECK_FORMATTING)
    # The version that formatted the tree: another may format it otherwise.
    find_program(NIMBREL_CLANG_FORMAT_EXE NAMES clang-format-14 clang-format REQUIRED)
    add_custom_target(check_formatting
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-formatting ${NIMBREL_CLANG_FORMAT_EXE}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "clang-format over the project's own C++ files"
        VERBATIM)
endif()
