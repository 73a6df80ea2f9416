#pragma once

#include <filesystem>
#include <memory>

namespace nimbrel_sim {

// A module file opened the way the host opens one: the only place that knows
// how the platform loads a library and finds a symbol in it.
class ModuleLibrary {
public:
    // Throws std::runtime_error with the platform's reason when the file
    // cannot be loaded.
    static std::unique_ptr<ModuleLibrary> open(const std::filesystem::path& path);

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    // Closes the library; its code and data may leave the process.
    ~ModuleLibrary();

    // The address of an exported symbol, function or data; null when the
    // module exports no such name.
    void* find(const char* name) const;

    const std::filesystem::path& path() const { return path_; }

private:
    ModuleLibrary(std::filesystem::path path, void* handle);

    std::filesystem::path path_;
    void* handle_;
};

// The module file this platform's host looks for beside the program.
std::filesystem::path defaultModulePath();

}  // namespace nimbrel_sim
