// Reads a Windows module's import table, without running it, for what the SDK lacks.
#include "missing_imports.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

namespace module_loader {

namespace {

// A file mapped with the layout of a loaded image, without its imports bound
// and without running any of its code, read only at addresses inside it: the
// file is the module's, and may be anything.
class MappedImage {
public:
    explicit MappedImage(const std::filesystem::path& path)
        : handle_(LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
        if (handle_ == nullptr)
            return;
        // The low bits of the handle mark a resource mapping; the rest is where
        // the image starts.
        base_ = reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(handle_) &
                                                       ~std::uintptr_t{3});
        size_ = sizeof(IMAGE_DOS_HEADER);
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) {
            release();
            return;
        }
        size_ = static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS);
        const auto* nt = at<IMAGE_NT_HEADERS>(static_cast<std::uint32_t>(dos->e_lfanew));
        if (nt->Signature != IMAGE_NT_SIGNATURE ||
            nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
            release();
            return;
        }
        size_ = nt->OptionalHeader.SizeOfImage;
        imports_ = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    }
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;
    ~MappedImage() { release(); }

    bool valid() const { return handle_ != nullptr; }
    // Where the import directory starts; 0 when the image imports nothing.
    std::uint32_t imports() const { return imports_; }

    // The object at `rva`; null unless it lies wholly inside the image.
    template <class T>
    const T* at(std::uint64_t rva) const {
        if (rva > size_ || size_ - rva < sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(base_ + rva);
    }
    // The text at `rva`; null unless it ends inside the image.
    const char* text(std::uint64_t rva) const {
        if (rva >= size_)
            return nullptr;
        const auto* start = reinterpret_cast<const char*>(base_ + rva);
        return std::memchr(start, '\0', size_ - rva) != nullptr ? start : nullptr;
    }

private:
    void release() {
        if (handle_ != nullptr)
            FreeLibrary(handle_);
        handle_ = nullptr;
    }

    HMODULE handle_;
    const unsigned char* base_ = nullptr;
    std::size_t size_ = 0;
    std::uint32_t imports_ = 0;
};

// The names of the imports listed at `lookup` that `dll` does not export.
std::vector<std::string> lackedBy(HMODULE dll, const MappedImage& image, std::uint32_t lookup) {
    std::vector<std::string> lacking;
    for (std::uint64_t rva = lookup;; rva += sizeof(IMAGE_THUNK_DATA)) {
        const auto* thunk = image.at<IMAGE_THUNK_DATA>(rva);
        if (thunk == nullptr || thunk->u1.AddressOfData == 0)
            break;
        if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
            const auto ordinal = static_cast<WORD>(IMAGE_ORDINAL(thunk->u1.Ordinal));
            if (GetProcAddress(dll, MAKEINTRESOURCEA(ordinal)) == nullptr)
                lacking.push_back("ordinal " + std::to_string(ordinal));
            continue;
        }
        const char* name =
            image.text(thunk->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name));
        if (name == nullptr)
            break;
        if (GetProcAddress(dll, name) == nullptr)
            lacking.emplace_back(name);
    }
    return lacking;
}

}  // namespace

std::string missingImports(const std::filesystem::path& path) {
    const MappedImage image(path);
    if (!image.valid() || image.imports() == 0)
        return {};
    std::string reasons;
    for (std::uint64_t rva = image.imports();; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = image.at<IMAGE_IMPORT_DESCRIPTOR>(rva);
        if (descriptor == nullptr || descriptor->Name == 0)
            break;
        const char* dllName = image.text(descriptor->Name);
        if (dllName == nullptr)
            break;
        const HMODULE dll = GetModuleHandleA(dllName);
        if (dll == nullptr)
            continue;
        // Without a lookup table, the address table holds the names until the
        // loader binds it, which it has not done here.
        const std::uint32_t lookup = descriptor->OriginalFirstThunk != 0
                                         ? descriptor->OriginalFirstThunk
                                         : descriptor->FirstThunk;
        const std::vector<std::string> lacking = lackedBy(dll, image, lookup);
        if (lacking.empty())
            continue;
        if (!reasons.empty())
            reasons += "; ";
        reasons += std::string(dllName) + " lacks the import" + (lacking.size() > 1 ? "s " : " ");
        for (std::size_t i = 0; i < lacking.size(); ++i)
            reasons += (i == 0 ? "" : ", ") + lacking[i];
    }
    return reasons;
}

}  // namespace module_loader
