# The release workflow's first step: a tag makes a release only when it is
# v<version>, the project's version as project() in CMakeLists.txt gives it.
#
#   cmake -DTAG=v1.3 [-DOUTPUT_FILE=$GITHUB_OUTPUT] -P .ci/check-release-tag.cmake
#
# Fails, saying why, for any other tag; otherwise prints the version and, with
# OUTPUT_FILE, appends "version=<version>" to it.
cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(READ "${root}/CMakeLists.txt" project_file)
if(NOT project_file MATCHES "project\\(Nimbrel VERSION ([0-9]+(\\.[0-9]+)*)[ )]")
    message(FATAL_ERROR "CMakeLists.txt gives no version in project(Nimbrel VERSION ...)")
endif()
set(version "${CMAKE_MATCH_1}")

if(NOT DEFINED TAG OR TAG STREQUAL "")
    message(FATAL_ERROR "No tag given (-DTAG=v${version})")
endif()
if(NOT TAG STREQUAL "v${version}")
    message(FATAL_ERROR
        "The tag ${TAG} is not this commit's version: CMakeLists.txt gives ${version}, "
        "whose release tag is v${version}. Nothing is built or published.")
endif()
message(STATUS "Releasing version ${version}")
if(OUTPUT_FILE)
    file(APPEND "${OUTPUT_FILE}" "version=${version}\n")
endif()
