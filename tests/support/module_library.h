#pragma once

// Opens a module the way the host does and looks its symbols up by name:
// dlopen and dlsym on Linux, LoadLibraryExW and GetProcAddress on Windows.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace testsupport {

// The directory of the running program. Tests find the module there: the build
// puts programs and libraries side by side, as the host's installation does.
inline std::filesystem::path programDirectory() {
#if defined(_WIN32)
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "GetModuleFileNameW");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

// A loaded module; unloaded when this object goes.
class ModuleLibrary {
public:
    // Throws std::runtime_error naming the module and the loader's reason.
    explicit ModuleLibrary(const std::filesystem::path& path) {
#if defined(_WIN32)
        // The search for the module's own imports starts in the module's
        // directory, then the system's; the directory search needs a full path.
        const std::filesystem::path full = std::filesystem::absolute(path).make_preferred();
        handle_ =
            LoadLibraryExW(full.c_str(), nullptr,
                           LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (handle_ == nullptr) {
            const std::error_code error(static_cast<int>(GetLastError()), std::system_category());
            throw std::runtime_error("cannot load " + full.string() + ": " + error.message());
        }
#else
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr)
            throw std::runtime_error(dlerror());
#endif
    }

    ~ModuleLibrary() {
#if defined(_WIN32)
        FreeLibrary(handle_);
#else
        dlclose(handle_);
#endif
    }

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // The address of an exported data symbol, or null when there is none.
    const void* data(const char* name) const {
#if defined(_WIN32)
        return reinterpret_cast<const void*>(GetProcAddress(handle_, name));
#else
        return dlsym(handle_, name);
#endif
    }

    // An exported function as `Function` (a function pointer type), or null.
    template <typename Function>
    Function function(const char* name) const {
#if defined(_WIN32)
        // Through an integer: FARPROC's own type says nothing about the function.
        return reinterpret_cast<Function>(
            reinterpret_cast<std::uintptr_t>(GetProcAddress(handle_, name)));
#else
        return reinterpret_cast<Function>(dlsym(handle_, name));
#endif
    }

private:
#if defined(_WIN32)
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
};

}  // namespace testsupport
