// What the plug-in does when memory runs out: the global allocator of this
// test program can be told to fail.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "plugin.h"

namespace {
// Replaces the program's global operator new and delete with versions built on malloc and free,
// where new throws std::bad_alloc as long as a flag is set. A scoped object raises the flag, so a
// test puts the call under test inside that scope and checks what is left after it. The counter of
// refusals separates a call that met the failure from one that never asked for memory.
bool failAllocations = false;
std::size_t refusedAllocations = 0;

// Refuses every allocation while alive.
class OutOfMemory {
public:
    OutOfMemory() {
        refusedAllocations = 0;
        failAllocations = true;
    }
    OutOfMemory(const OutOfMemory&) = delete;
    OutOfMemory& operator=(const OutOfMemory&) = delete;
    ~OutOfMemory() { failAllocations = false; }
};
}  // namespace

void* operator new(std::size_t size) {
    if (failAllocations) {
        ++refusedAllocations;
        throw std::bad_alloc();
    }
    // malloc may return null for zero bytes, which would look like a failure here, so such a
    // request takes one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

TEST(OutOfMemory, GetPluginRaisesAndLeavesTheEmptyHandleEmpty) {
    {
        OutOfMemory noMemory;
        EXPECT_THROW(getPlugin(), std::bad_alloc);
        EXPECT_GT(refusedAllocations, 0u);
    }
    EXPECT_EQ(pluginInstance, nullptr);
    EXPECT_NE(getPlugin()->get(), nullptr) << "works again once memory is there";
    deleteMe();
}

TEST(OutOfMemory, GetPluginWithAnObjectNeedsNoMemory) {
    // Made before memory runs out, so the call inside the scope only has to hand back the existing
    // handle.
    BakkesMod::Plugin::BakkesModPlugin* made = getPlugin()->get();
    {
        OutOfMemory noMemory;
        EXPECT_EQ(getPlugin()->get(), made);
    }
    deleteMe();
}

TEST(OutOfMemory, TheRangeParserKeepsTheRangeWhenTheEngineCannotAllocate) {
    NimbrelPlugin plugin;
    plugin.parseBoostRange("(10,20)");
    {
        OutOfMemory noMemory;
        EXPECT_NO_THROW(plugin.parseBoostRange("(50,80)"));
        EXPECT_GT(refusedAllocations, 0u) << "the engine did try to allocate";
    }
    // Still 10 and 20 percent as fractions; the refused text would have given 0.5 and 0.8.
    EXPECT_EQ(plugin.boostRange.lower, 0.1f);
    EXPECT_EQ(plugin.boostRange.upper, 0.2f);
}

}  // namespace
