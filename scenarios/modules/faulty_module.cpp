// A module with one fault in its boundary with the host, chosen when it is
// built, for the host to refuse:
//   FAULTY_API_VERSION=N    the descriptor gives apiVersion N
//   FAULTY_CLASS_NAME="X"   the descriptor names the class X
//   FAULTY_CREATE_FN        the descriptor's createFn is not getPlugin
//   FAULTY_RELEASE_FN       the descriptor's releaseFn is not deleteMe
//   FAULTY_NO_DELETE_ME     the module exports no deleteMe
// With none of them the boundary is right, but getPlugin gives an empty
// handle: the one fault a host finds only once it calls into the module.

#include <memory>

#include "bakkesmod/plugin/plugindescriptor.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;

#if !defined(FAULTY_API_VERSION)
#define FAULTY_API_VERSION 95
#endif
#if !defined(FAULTY_CLASS_NAME)
#define FAULTY_CLASS_NAME "NimbrelPlugin"
#endif

namespace {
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
    FAULTY_API_VERSION, __FILE__, FAULTY_CLASS_NAME, "Faulty module", "0", 3, CREATE_FN, RELEASE_FN,
};

}  // extern "C"
