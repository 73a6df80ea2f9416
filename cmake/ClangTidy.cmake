# Static analysis: the target clang_tidy runs clang-tidy, with the checks of
# the repository's .clang-tidy, over every source file of the project's own
# that this build compiles (compile_commands.json), headers of the project
# included; any finding fails it. The `tidy` preset builds only this target.
option(NIMBREL_CLANG_TIDY "Add the target clang_tidy, which fails on any clang-tidy finding" OFF)

if(NIMBREL_CLANG_TIDY)
    if(NOT CMAKE_EXPORT_COMPILE_COMMANDS)
        message(FATAL_ERROR "NIMBREL_CLANG_TIDY needs CMAKE_EXPORT_COMPILE_COMMANDS=ON")
    endif()
    find_program(NIMBREL_CLANG_TIDY_EXE NAMES clang-tidy-14 clang-tidy REQUIRED)
    find_program(NIMBREL_RUN_CLANG_TIDY NAMES run-clang-tidy-14 run-clang-tidy REQUIRED)
    # Third-party code built from source (GoogleTest) lies outside these.
    set(own_code "^${PROJECT_SOURCE_DIR}/(source|tests|bench|fuzz|scenarios)/")
    # Quiet when all is well: clang-tidy-quietly prints the findings, or one
    # line that there are none.
    add_custom_target(clang_tidy
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/clang-tidy-quietly
                ${NIMBREL_RUN_CLANG_TIDY} ${NIMBREL_CLANG_TIDY_EXE} ${PROJECT_BINARY_DIR} ${own_code}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "clang-tidy over the project's own code"
        USES_TERMINAL
        VERBATIM)
endif()
