# GoogleTest compiled by the project's own compiler from a source tree, such
# as the copy that Debian's googletest package installs in /usr/src: a cross
# build cannot link the build machine's prebuilt GoogleTest. Where none is
# installed at all (Windows with MSVC), it comes as a source archive instead.
set(NIMBREL_GTEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest sources to build with the project; empty uses an installed GoogleTest")
set(NIMBREL_GTEST_ARCHIVE "" CACHE STRING
    "A GoogleTest source archive (URL or file) to unpack and build with the project")
if(NIMBREL_GTEST_SOURCE_DIR OR NIMBREL_GTEST_ARCHIVE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # With MSVC, the runtime DLL that the module and the tests share (see
    # MSVCRuntime.cmake), not the static one GoogleTest would choose.
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
endif()
if(NIMBREL_GTEST_SOURCE_DIR)
    add_subdirectory(${NIMBREL_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
elseif(NIMBREL_GTEST_ARCHIVE)
    include(FetchContent)
    # Verified whatever CMake's default: before CMake 3.31 it verified nothing.
    FetchContent_Declare(googletest SYSTEM URL ${NIMBREL_GTEST_ARCHIVE} TLS_VERIFY ON)
    FetchContent_MakeAvailable(googletest)
endif()
# Either way it names its targets GTest::gtest and GTest::gtest_main, as an
# installed GoogleTest's package does.
