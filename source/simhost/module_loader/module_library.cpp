// Opening a library and finding its symbols, on Windows and on POSIX systems.
#include "module_loader/module_library.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "file_bytes.h"
#include "sim/module_call.h"

#if defined(_WIN32)
#include <windows.h>

#include "missing_imports.h"
#include "pe_file_check.h"
#else
#include <dlfcn.h>
#include <link.h>

#include "elf_file_check.h"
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

// What in the file the platform's loader would trust; empty when nothing is
// wrong, or when the file cannot be read, which the loader then reports.
std::string fileProblem(const std::filesystem::path& path) {
    const std::optional<std::vector<unsigned char>> bytes = readWholeFile(path);
    if (!bytes)
        return {};
#if defined(_WIN32)
    return peFileProblem(*bytes);
#else
    return elfFileProblem(*bytes);
#endif
}

// The loader's reason, which may quote a damaged file's bytes (an import's
// name), with each control byte as \xHH: one line, safe on a terminal.
std::string printable(std::string_view reason) {
    std::string text;
    for (const char c : reason) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            text += c;
            continue;
        }
        constexpr const char* digits = "0123456789abcdef";
        text += {'\\', 'x', digits[byte >> 4], digits[byte & 0xf]};
    }
    return text;
}

constexpr const char* loading = "while the system loader loaded, and started, the module";

// Loads a library with `load`, which runs its start-up code: what that code
// throws refuses the file.
template <class Load>
auto startUp(Load load) {
    try {
        return load();
    } catch (const std::exception& error) {
        throw std::runtime_error("its start-up code threw " + printable(error.what()));
    } catch (...) {
        throw std::runtime_error("its start-up code threw something other than an exception");
    }
}

}  // namespace

ModuleLibrary::ModuleLibrary(std::filesystem::path path, void* handle)
    : path_(std::move(path)),
      pathText_(pathText(path_)),
      handle_(handle),
      readable_(readableRegions(handle)) {}

std::unique_ptr<ModuleLibrary> ModuleLibrary::open(const std::filesystem::path& path) {
    // An absolute path keeps the platform from searching its library paths for
    // a bare file name, and lets Windows look for the module's own DLLs
    // beside it.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    if (const std::string problem = fileProblem(absolute); !problem.empty())
        throw std::runtime_error(problem);
    const std::string named = pathText(absolute);
#if defined(_WIN32)
    if (const std::string missing = missingImports(absolute); !missing.empty())
        throw std::runtime_error(printable(missing));
    HMODULE handle = nullptr;
    std::string reason;
    {
        const sim::ModuleCall call(loading, named.c_str());
        handle = startUp([&] {
            return LoadLibraryExW(absolute.wstring().c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH);
        });
        // The loader catches a fault of the module's start-up code and
        // fails the load, but may be left upset by it, as the process may:
        // the fault is the module's crash, which the process's handler of
        // crashes names (an access violation is what the loader turns into
        // this error). Asking for another reason is part of the load too.
        if (handle == nullptr && GetLastError() == ERROR_NOACCESS)
            RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        if (handle == nullptr)
            reason = lastErrorText();
    }
    if (handle == nullptr)
        throw std::runtime_error(reason);
    return std::unique_ptr<ModuleLibrary>(
        new ModuleLibrary(absolute, reinterpret_cast<void*>(handle)));
#else
    // Local binding: the module's symbols stay its own, as in a host that
    // loads many plug-ins.
    void* handle = nullptr;
    {
        const sim::ModuleCall call(loading, named.c_str());
        // Through a pointer: the header declares that dlopen throws nothing,
        // which the library's start-up code may well do, through dlopen.
        static void* (*const volatile openLibrary)(const char*, int) = dlopen;
        handle = startUp([&] { return openLibrary(absolute.c_str(), RTLD_NOW | RTLD_LOCAL); });
    }
    if (handle == nullptr) {
        const char* error = dlerror();
        std::string reason = error != nullptr ? error : "the library cannot be loaded";
        // The reason usually starts with the path, which the caller names already.
        const std::string prefix = absolute.native() + ": ";
        if (reason.starts_with(prefix))
            reason.erase(0, prefix.size());
        throw std::runtime_error(printable(reason));
    }
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(absolute, handle));
#endif
}

ModuleLibrary::~ModuleLibrary() {
    const sim::ModuleCall call("while the system loader unloaded, and cleaned up, the module",
                               pathText_.c_str());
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
    const sim::ModuleCall call("while the system loader looked up the module's export", name);
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

#if defined(_WIN32)

// The headers, and each section that the image may read.
std::vector<ModuleLibrary::Region> ModuleLibrary::readableRegions(void* handle) {
    const auto base = reinterpret_cast<std::uintptr_t>(handle);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    std::vector<Region> regions{{base, base + nt->OptionalHeader.SizeOfHeaders}};
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
        if ((section->Characteristics & IMAGE_SCN_MEM_READ) != 0)
            regions.push_back({base + section->VirtualAddress,
                               base + section->VirtualAddress + section->Misc.VirtualSize});
    }
    return regions;
}

#else

// The loaded segments that the image may read.
std::vector<ModuleLibrary::Region> ModuleLibrary::readableRegions(void* handle) {
    struct Search {
        const link_map* module;
        std::vector<Region> regions;
    } search{nullptr, {}};
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};
    search.module = map;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& found = *static_cast<Search*>(data);
            if (info->dlpi_addr != found.module->l_addr ||
                std::strcmp(info->dlpi_name, found.module->l_name) != 0)
                return 0;
            for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[index];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_R) != 0)
                    found.regions.push_back({info->dlpi_addr + segment.p_vaddr,
                                             info->dlpi_addr + segment.p_vaddr + segment.p_memsz});
            }
            return 1;
        },
        &search);
    return search.regions;
}

#endif

std::size_t ModuleLibrary::readableFrom(const void* address) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const Region& region : readable_) {
        if (at >= region.start && at < region.end)
            return region.end - at;
    }
    return 0;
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
