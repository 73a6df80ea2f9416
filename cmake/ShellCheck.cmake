# The target check_shell_scripts runs shellcheck over the project's shell
# scripts (cmake/check-shell-scripts); any finding fails it. The `tidy` preset
# builds it.
option(NIMBREL_CHECK_SHELL_SCRIPTS "Add the target check_shell_scripts, which fails on any shellcheck finding" OFF)

if(NIMBREL_CHECK_SHELL_SCRIPTS)
    find_program(NIMBREL_SHELLCHECK_EXE NAMES shellcheck REQUIRED)
    add_custom_target(check_shell_scripts
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-shell-scripts ${NIMBREL_SHELLCHECK_EXE}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "shellcheck over the project's shell scripts"
        VERBATIM)
endif()
