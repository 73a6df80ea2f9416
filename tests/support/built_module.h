#pragma once

#include <filesystem>

#include "module_loader/module_library.h"

// The module file that the build put beside this test program.
inline std::filesystem::path builtModulePath() {
    return module_loader::programDirectory() / NIMBREL_MODULE_FILE_NAME;
}
