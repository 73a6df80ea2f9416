// Removes a file the program made on every way out that would leave it behind.
#include "console/leftover_file.h"

#include "console/crash_handler_code.h"

#include <stdexcept>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace nimbrel_sim {

namespace {

// The file's name as the system takes it, for the handlers of signals and
// crashes, which may not allocate; null when nothing is to be removed.
const std::filesystem::path::value_type* volatile toRemove = nullptr;
bool made = false;

}  // namespace

LeftoverFile::LeftoverFile(std::filesystem::path path) : path_(std::move(path)) {
    if (made)
        throw std::logic_error("a leftover file is kept already");
    made = true;
    toRemove = path_.c_str();
}

LeftoverFile::~LeftoverFile() {
    removeNow();
    made = false;
}

void LeftoverFile::keep() {
    toRemove = nullptr;
}

NIMBREL_CRASH_HANDLER_CODE void LeftoverFile::removeNow() {
    const std::filesystem::path::value_type* const name = toRemove;
    toRemove = nullptr;
    if (name == nullptr)
        return;
#if defined(_WIN32)
    DeleteFileW(name);
#else
    unlink(name);
#endif
}

}  // namespace nimbrel_sim
