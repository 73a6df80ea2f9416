# A check of what a program did, as the project's `cmake -P` checks are: with
# STAND_IN_BREAK=test it fails as they do, its message after an empty line.
if("$ENV{STAND_IN_BREAK}" STREQUAL "test")
    message(FATAL_ERROR "\ninstalled_tree: the folder holds\n  INSTALL.txt\nnot\n  INSTALL.txt\n  LICENSE")
endif()
