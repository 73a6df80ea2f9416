// A module file opened as the platform opens a library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace module_loader {

// A module file opened the way the host opens one: the only place that knows
// how the platform loads a library and finds a symbol in it.
class ModuleLibrary {
public:
    // Throws std::runtime_error with the platform's reason when the file
    // cannot be loaded, a reason that leaves the file to the caller to name.
    // Before the system loader sees the file, what the loader would trust in
    // it is checked (a segment or section past the end of the file, another
    // machine's code, tables that point outside the image): such a file is
    // refused with what is wrong. So is a file that imports what the SDK
    // library lacks, with the names of those imports, before any of its code
    // runs.
    static std::unique_ptr<ModuleLibrary> open(const std::filesystem::path& path);

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    // Closes the library; its code and data may leave the process.
    ~ModuleLibrary();

    // The address of an exported symbol, function or data; null when the
    // module exports no such name.
    void* find(const char* name) const;

    const std::filesystem::path& path() const { return path_; }

    // How many bytes from `address` on lie in one readable part of the
    // loaded image; 0 when `address` lies in none. What the module's data
    // points to is read only there: a pointer of a damaged file may point
    // anywhere.
    std::size_t readableFrom(const void* address) const;

    // Whether the platform's loader holds the file loaded, by anyone.
    static bool isLoaded(const std::filesystem::path& path);

private:
    struct Region {
        std::uintptr_t start;
        std::uintptr_t end;
    };
    ModuleLibrary(std::filesystem::path path, void* handle);
    static std::vector<Region> readableRegions(void* handle);

    std::filesystem::path path_;
    // The path as the crash report names it, kept for as long as the file is
    // loaded.
    std::string pathText_;
    void* handle_;
    std::vector<Region> readable_;
};

// A symbol's address as a function pointer. The platforms the host runs on
// give functions and data addresses of one size, which the copy relies on.
template <class Function>
Function asFunction(void* address) {
    static_assert(sizeof(Function) == sizeof(void*));
    Function function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// A path given as text (an argument, a script's word), which is UTF-8 on
// every platform: on Windows too, whose programs take their arguments wide.
inline std::filesystem::path pathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as the program's messages write it: UTF-8 on every platform, so
// that a name outside the system's code page is written as it is.
inline std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The directory of the running program; empty when the platform cannot say.
std::filesystem::path programDirectory();

// The module file this platform's host looks for beside the program.
std::filesystem::path defaultModulePath();

}  // namespace module_loader
