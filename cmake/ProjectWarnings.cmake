# Warnings-as-errors for the project's own targets only; third-party code
# (GoogleTest, Google Benchmark) keeps its own flags.
function(nimbrel_warnings target)
    if(MSVC)
        # C4251 asks that every standard-library member of an exported class
        # (the plug-in base class's shared handles, the simulated world's maps)
        # be exported too. It matters only between DLLs built with different
        # compilers or runtimes, which the module and its host must never be:
        # both use this compiler's standard library from the one DLL runtime.
        # The sources are UTF-8, whatever code page the machine has (/utf-8).
        target_compile_options(${target} PRIVATE /W4 /WX /permissive- /utf-8 /wd4251)
        # MSVC deprecates standard C functions that the code calls, such as
        # std::getenv, in favour of variants of its own (C4996).
        target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    endif()
endfunction()
