# GoogleTest compiled by the project's own compiler from a source tree, such
# as the copy that Debian's googletest package installs in /usr/src: a cross
# build cannot link the build machine's prebuilt GoogleTest.
set(NIMBREL_GTEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest sources to build with the project; empty uses an installed GoogleTest")
if(NIMBREL_GTEST_SOURCE_DIR)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${NIMBREL_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
    # It names its targets GTest::gtest and GTest::gtest_main, as an installed
    # GoogleTest's package does.
endif()
