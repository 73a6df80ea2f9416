# A build for the game compiles the module against the host's own SDK headers
# and links the host's own SDK import library (NIMBREL_SDK_LIBRARY). The
# declarations in source/hostsdk fix things that only the host decides: the
# size and form of a wrapper value, `const` on a getter, `int` or `long` in a
# mangled name, which members are inline. Where one differs from the host's in
# the size or form of a value, or in what is inline, the module still links
# and then corrupts memory at run time. So the host's directory is searched
# first, and source/hostsdk fills in only the headers it lacks.
set(NIMBREL_SDK_INCLUDE_DIR "" CACHE PATH
    "The host's own SDK headers, searched before source/hostsdk; empty compiles against source/hostsdk alone")

function(nimbrel_use_host_sdk_headers target)
    if(NOT NIMBREL_SDK_INCLUDE_DIR)
        if(NIMBREL_SDK_LIBRARY)
            message(WARNING
                "NIMBREL_SDK_LIBRARY links the host's SDK library, but the module compiles "
                "against the declarations in source/hostsdk: where one differs from the host's "
                "in the size or form of a value, or in what is inline, the module links and "
                "corrupts memory at run time. Set NIMBREL_SDK_INCLUDE_DIR to the host's SDK "
                "headers.")
        endif()
        return()
    endif()
    if(NOT IS_DIRECTORY "${NIMBREL_SDK_INCLUDE_DIR}")
        message(FATAL_ERROR "NIMBREL_SDK_INCLUDE_DIR: ${NIMBREL_SDK_INCLUDE_DIR} is no directory")
    endif()
    if(NOT NIMBREL_SDK_LIBRARY)
        message(FATAL_ERROR
            "NIMBREL_SDK_INCLUDE_DIR needs NIMBREL_SDK_LIBRARY, the host's SDK import library: "
            "the simulated pluginsdk implements the declarations in source/hostsdk, not the host's.")
    endif()
    if(NIMBREL_BUILD_TESTS OR NIMBREL_BUILD_BENCHMARKS)
        message(FATAL_ERROR
            "NIMBREL_SDK_INCLUDE_DIR builds the module for the game; the tests and benchmarks run "
            "on the simulated SDK: -DNIMBREL_BUILD_TESTS=OFF -DNIMBREL_BUILD_BENCHMARKS=OFF")
    endif()
    # Public, so that whatever compiles against the module's code sees the
    # declarations that the module was compiled with.
    target_include_directories(${target} BEFORE PUBLIC ${NIMBREL_SDK_INCLUDE_DIR})
endfunction()
