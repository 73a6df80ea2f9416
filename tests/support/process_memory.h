#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define NIMBREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBREL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(NIMBREL_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

// What the process holds: the bytes its heap has handed out and not taken
// back, and its resident and mapped memory as the kernel counts them.
struct ProcessMemory {
    std::int64_t heapBytes = 0;
    std::int64_t residentBytes = 0;
    std::int64_t mappedBytes = 0;

    static ProcessMemory now() {
        ProcessMemory memory;
#if defined(NIMBREL_ADDRESS_SANITIZER)
        // Freed blocks wait in the sanitizer's quarantine; without a purge they
        // would count as resident memory that grows with every free.
        __sanitizer_purge_allocator();
        memory.heapBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
        const struct mallinfo2 heap = mallinfo2();
        memory.heapBytes = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
        std::int64_t mappedPages = 0;
        std::int64_t residentPages = 0;
        std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
        const std::int64_t pageSize = sysconf(_SC_PAGESIZE);
        memory.mappedBytes = mappedPages * pageSize;
        memory.residentBytes = residentPages * pageSize;
        return memory;
    }
};

// Whether any part of the file is mapped into the process.
inline bool isFileMapped(const std::filesystem::path& path) {
    const std::string mapped = std::filesystem::weakly_canonical(path).string();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(" " + mapped))
            return true;
    }
    return false;
}
