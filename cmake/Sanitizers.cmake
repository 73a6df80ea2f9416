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
