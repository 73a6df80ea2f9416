# Warnings-as-errors for the project's own targets only; third-party code
# (GoogleTest, Google Benchmark) keeps its own flags.
function(nimbrel_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /permissive-)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    endif()
endfunction()
