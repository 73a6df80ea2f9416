# A sanitized build: every target, the project's and the tests', is built and
# linked with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer. Undefined behaviour halts at the first report
# instead of printing and carrying on, so a test cannot pass over it.
option(NIMBREL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NIMBREL_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU")
        message(FATAL_ERROR "NIMBREL_SANITIZE needs clang++ or g++")
    endif()
    set(NIMBREL_SANITIZER_FLAGS
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${NIMBREL_SANITIZER_FLAGS})
    add_link_options(${NIMBREL_SANITIZER_FLAGS})
endif()

# For a program that opens the plug-in module at run time, as a host does: the
# plug-in base class's type information lives in the module, which the program
# does not link against, so UndefinedBehaviorSanitizer's check of dynamic types
# (vptr) could not be linked there.
function(nimbrel_opens_modules target)
    if(NIMBREL_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
    endif()
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
