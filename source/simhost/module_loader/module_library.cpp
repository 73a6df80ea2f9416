// Opening a library and finding its symbols, on Windows and on POSIX systems.
#include "module_loader/module_library.h"

#include <stdexcept>
#include <string>
#include <utility>

#if defined(_WIN32)
#include <windows.h>

#include "missing_imports.h"
#else
#include <dlfcn.h>
#endif

namespace module_loader {

namespace {

#if defined(_WIN32)
std::string lastErrorText() {
    const DWORD code = GetLastError();
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length != 0 ? std::string(buffer, length) : "error " + std::to_string(code);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
    // Some texts leave the file to an insert ("%1 is not a valid Win32
    // application"); the caller names the file already.
    if (const std::size_t insert = text.find("%1"); insert != std::string::npos)
        text.replace(insert, 2, "the file");
    return text;
}
#endif

std::filesystem::path programPath() {
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
#endif
}

}  // namespace

ModuleLibrary::ModuleLibrary(std::filesystem::path path, void* handle)
    : path_(std::move(path)), handle_(handle) {}

std::unique_ptr<ModuleLibrary> ModuleLibrary::open(const std::filesystem::path& path) {
    // An absolute path keeps the platform from searching its library paths for
    // a bare file name, and lets Windows look for the module's own DLLs
    // beside it.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
#if defined(_WIN32)
    if (const std::string missing = missingImports(absolute); !missing.empty())
        throw std::runtime_error(missing);
    HMODULE handle =
        LoadLibraryExW(absolute.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr)
        throw std::runtime_error(lastErrorText());
    return std::unique_ptr<ModuleLibrary>(
        new ModuleLibrary(absolute, reinterpret_cast<void*>(handle)));
#else
    // Local binding: the module's symbols stay its own, as in a host that
    // loads many plug-ins.
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        std::string reason = error != nullptr ? error : "the library cannot be loaded";
        // The reason usually starts with the path, which the caller names already.
        const std::string prefix = absolute.string() + ": ";
        if (reason.starts_with(prefix))
            reason.erase(0, prefix.size());
        throw std::runtime_error(reason);
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(absolute, handle));
#endif
}

ModuleLibrary::~ModuleLibrary() {
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

bool ModuleLibrary::isLoaded(const std::filesystem::path& path) {
    const std::filesystem::path absolute = std::filesystem::absolute(path);
#if defined(_WIN32)
    return GetModuleHandleW(absolute.wstring().c_str()) != nullptr;
#else
    // Asks without loading; the handle it gives must be given back.
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
#endif
}

void* ModuleLibrary::find(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

std::filesystem::path programDirectory() {
    return programPath().parent_path();
}

std::filesystem::path defaultModulePath() {
#if defined(_WIN32)
    constexpr const char* fileName = "NimbrelPlugin.dll";
#else
    constexpr const char* fileName = "NimbrelPlugin.so";
#endif
    const std::filesystem::path program = programPath();
    return program.empty() ? std::filesystem::path(fileName) : program.parent_path() / fileName;
}

}  // namespace module_loader
