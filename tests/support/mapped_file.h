#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <cwctype>
#include <iterator>
#include <string_view>

#include "support/windows_api.h"
#else
#include <fstream>
#endif

// Whether any part of the file is mapped into the process, as the system's
// memory manager sees it, whatever the loader says.
inline bool isFileMapped(const std::filesystem::path& path) {
#if defined(_WIN32)
    // The memory manager names a mapped file by its volume's device
    // ("\Device\HarddiskVolume1\dir\file", or "\??\Z:\dir\file" under Wine),
    // so the path is compared from its root directory on.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    const std::wstring wanted = (absolute.root_directory() / absolute.relative_path()).wstring();
    const auto namesFile = [&](std::wstring_view name) {
        if (name.size() < wanted.size())
            return false;
        name.remove_prefix(name.size() - wanted.size());
        for (std::size_t index = 0; index < wanted.size(); ++index) {
            if (std::towlower(name[index]) != std::towlower(wanted[index]))
                return false;
        }
        return true;
    };
    // Every region the process has, each mapping of a file by its first one.
    MEMORY_BASIC_INFORMATION region{};
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) != 0;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_FREE || region.BaseAddress != region.AllocationBase ||
            (region.Type != MEM_IMAGE && region.Type != MEM_MAPPED)) {
            continue;
        }
        wchar_t name[MAX_PATH * 2];
        const DWORD length =
            GetMappedFileNameW(GetCurrentProcess(), region.BaseAddress, name, std::size(name));
        if (length != 0 && namesFile(std::wstring_view(name, length)))
            return true;
    }
    return false;
#else
    const std::string mapped = std::filesystem::weakly_canonical(path).string();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(" " + mapped))
            return true;
    }
    return false;
#endif
}
