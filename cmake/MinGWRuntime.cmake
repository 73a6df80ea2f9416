# A MinGW build links the GCC runtime as DLLs, and the module, pluginsdk.dll
# and every program share that one copy: standard-library objects (strings,
# shared handles, callables) and exceptions cross between them, and a
# statically linked runtime would give each DLL its own allocator state,
# locale ids and exception machinery. The DLLs go beside the programs, where
# Windows looks first.
if(MINGW)
    set(mingw_runtime_copies)
    foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(
            COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        # The compiler echoes the bare name when it has no such file.
        if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no runtime DLL ${dll}")
        endif()
        file(REAL_PATH "${dll_path}" dll_path)
        set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
        add_custom_command(
            OUTPUT ${copy}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll_path} ${copy}
            DEPENDS ${dll_path}
            COMMENT "Copying the MinGW runtime ${dll}")
        list(APPEND mingw_runtime_copies ${copy})
    endforeach()
    add_custom_target(mingw_runtime ALL DEPENDS ${mingw_runtime_copies})
endif()
