#pragma once

#include <cstdint>
#include <ostream>

#if defined(_WIN32)
#include <array>
#include <stdexcept>

#include "support/windows_api.h"
#else
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#endif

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

// What the process holds: the bytes its heaps have handed out and not taken
// back, and what the system counts for it: anonymous resident memory and
// mapped memory on Linux, private bytes on Windows.
//
// On Linux the resident figure leaves out pages backed by files (the
// program's and the libraries' code): the kernel drops those and reads them
// back as its page cache needs, so they come and go with the load of the
// machine. What a process allocates and keeps is anonymous memory.
struct ProcessMemory {
    std::int64_t heapBytes = 0;
#if defined(_WIN32)
    std::int64_t privateBytes = 0;
#else
    std::int64_t residentBytes = 0;  // anonymous pages only
    std::int64_t mappedBytes = 0;
#endif

    // Where the system makes transparent huge pages of any memory, a kernel
    // thread merges small pages into them at a moment of its own choosing,
    // and the resident figure jumps by up to 2 MiB when it does. A test that
    // measures growth asks for small pages first; elsewhere this does nothing.
    static void keepSmallPages() {
#if !defined(_WIN32)
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
#endif
    }

    static ProcessMemory now() {
        ProcessMemory memory;
#if defined(_WIN32)
        memory.heapBytes = busyHeapBytes();
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        if (!GetProcessMemoryInfo(GetCurrentProcess(),
                                  reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                  sizeof counters)) {
            throw std::runtime_error("GetProcessMemoryInfo failed");
        }
        // Windows documents PrivateUsage and PagefileUsage as one figure, the
        // commit charge. A system that fills only the shorter structure (Wine
        // does) says so in cb and gives it as PagefileUsage.
        memory.privateBytes = static_cast<std::int64_t>(
            counters.cb >= sizeof counters ? counters.PrivateUsage : counters.PagefileUsage);
#else
#if defined(NIMBREL_ADDRESS_SANITIZER)
        // Freed blocks wait in the sanitizer's quarantine; without a purge they
        // would count as resident memory that grows with every free.
        __sanitizer_purge_allocator();
        memory.heapBytes = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
        const struct mallinfo2 heap = mallinfo2();
        memory.heapBytes = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
        // Pages: mapped, resident, and of those the ones backed by files or
        // shared memory.
        std::int64_t mappedPages = 0;
        std::int64_t residentPages = 0;
        std::int64_t sharedPages = 0;
        std::ifstream("/proc/self/statm") >> mappedPages >> residentPages >> sharedPages;
        const std::int64_t pageSize = sysconf(_SC_PAGESIZE);
        memory.mappedBytes = mappedPages * pageSize;
        memory.residentBytes = (residentPages - sharedPages) * pageSize;
#endif
        return memory;
    }

    // The growth from `earlier` to this.
    ProcessMemory operator-(const ProcessMemory& earlier) const {
#if defined(_WIN32)
        return {heapBytes - earlier.heapBytes, privateBytes - earlier.privateBytes};
#else
        return {heapBytes - earlier.heapBytes, residentBytes - earlier.residentBytes,
                mappedBytes - earlier.mappedBytes};
#endif
    }

    friend std::ostream& operator<<(std::ostream& out, const ProcessMemory& memory) {
        out << "heap " << memory.heapBytes << " bytes";
#if defined(_WIN32)
        out << ", private " << memory.privateBytes << " bytes";
#else
        out << ", anonymous resident " << memory.residentBytes << " bytes, mapped "
            << memory.mappedBytes << " bytes";
#endif
        return out;
    }

#if defined(_WIN32)
private:
    // The blocks in use in every heap of the process: the C runtime's, which
    // operator new draws on, and the system's own, where the loader keeps its
    // records of the loaded modules.
    static std::int64_t busyHeapBytes() {
        // On the stack: a list on the heap would count itself.
        std::array<HANDLE, 256> heaps{};
        const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
        if (count == 0 || count > heaps.size())
            throw std::runtime_error("cannot list the process's heaps");
        std::int64_t busy = 0;
        for (DWORD index = 0; index < count; ++index) {
            HeapLock(heaps[index]);
            PROCESS_HEAP_ENTRY entry{};
            while (HeapWalk(heaps[index], &entry)) {
                if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
                    busy += static_cast<std::int64_t>(entry.cbData);
            }
            HeapUnlock(heaps[index]);
        }
        return busy;
    }
#endif
};
