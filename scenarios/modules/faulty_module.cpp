// A module with one fault in its boundary with the host, chosen when it is
// built, for the host to refuse:
//   FAULTY_API_VERSION=N    the descriptor gives apiVersion N
//   FAULTY_CLASS_NAME=X     the descriptor names the class X ("NimbrelPlugin2";
//                           unterminated, a text of 300 bytes with no end;
//                           outsideTheImage, a pointer to no memory of the module;
//                           or nullptr, no class)
//   FAULTY_CLASS_NAME_LENGTH=N  the descriptor names a class of N bytes, all N
//   FAULTY_VERSION=X        the descriptor gives the version X (unterminated and
//                           nullptr too)
//   FAULTY_CREATE_FN        the descriptor's createFn is not getPlugin
//   FAULTY_RELEASE_FN       the descriptor's releaseFn is not deleteMe
//   FAULTY_NO_DELETE_ME     the module exports no deleteMe
// With none of them the boundary is right, but getPlugin gives an empty
// handle: the one fault a host finds only once it calls into the module.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "bakkesmod/plugin/plugindescriptor.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;

#if !defined(FAULTY_API_VERSION)
#define FAULTY_API_VERSION 95
#endif
#if defined(FAULTY_CLASS_NAME_LENGTH)
#define FAULTY_CLASS_NAME textOfLength<FAULTY_CLASS_NAME_LENGTH>.data()
#endif
#if !defined(FAULTY_CLASS_NAME)
#define FAULTY_CLASS_NAME "NimbrelPlugin"
#endif
#if !defined(FAULTY_VERSION)
#define FAULTY_VERSION "0"
#endif

namespace {
// A text without its end: no byte of it is zero, and it is longer than the
// host reads.
[[maybe_unused]] constexpr std::array<char, 300> unterminatedText = [] {
    std::array<char, 300> text{};
    text.fill('N');
    return text;
}();
[[maybe_unused]] const char* const unterminated = unterminatedText.data();
// A text of `length` bytes and its end.
template <std::size_t length>
[[maybe_unused]] constexpr std::array<char, length + 1> textOfLength = [] {
    std::array<char, length + 1> text{};
    std::fill_n(text.begin(), length, 'N');
    return text;
}();
// An address at which no module has anything.
constexpr std::uintptr_t nowhere = 16;
// NOLINTNEXTLINE(performance-no-int-to-ptr): an address of no memory, on purpose
[[maybe_unused]] const char* const outsideTheImage = reinterpret_cast<const char*>(nowhere);

std::shared_ptr<BakkesModPlugin> emptyHandle;
[[maybe_unused]] std::shared_ptr<BakkesModPlugin>* somethingElse() {
    return &emptyHandle;
}
[[maybe_unused]] void releaseNothing() {}
}  // namespace

extern "C" {

BAKKESMOD_PLUGIN_API std::shared_ptr<BakkesModPlugin>* getPlugin() {
    return &emptyHandle;
}

#if defined(FAULTY_NO_DELETE_ME)
#define RELEASE_FN &releaseNothing
#else
BAKKESMOD_PLUGIN_API void deleteMe() {}
#if defined(FAULTY_RELEASE_FN)
#define RELEASE_FN &releaseNothing
#else
#define RELEASE_FN &deleteMe
#endif
#endif

#if defined(FAULTY_CREATE_FN)
#define CREATE_FN &somethingElse
#else
#define CREATE_FN &getPlugin
#endif

BAKKESMOD_PLUGIN_API extern const PluginDescriptor exports;
const PluginDescriptor exports = {
    FAULTY_API_VERSION, __FILE__, FAULTY_CLASS_NAME, "Faulty module",
    FAULTY_VERSION,     3,        CREATE_FN,         RELEASE_FN,
};

}  // extern "C"
