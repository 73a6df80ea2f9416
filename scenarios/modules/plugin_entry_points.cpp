/*
 * Keeps one lazily made plug-in behind a file-wide handle that the exported C-named functions
 * share.
 */
#include "plugin_entry_points.h"

#include "bakkesmod/plugin/plugindescriptor.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;

namespace {
std::shared_ptr<BakkesModPlugin> instance;
}  // namespace

extern "C" {

BAKKESMOD_PLUGIN_API std::shared_ptr<BakkesModPlugin>* getPlugin() {
    if (!instance)
        instance = makePlugin();
    // The handle's own address, so deleteMe empties what the caller sees through it.
    return &instance;
}

BAKKESMOD_PLUGIN_API void deleteMe() {
    instance = nullptr;
}

// Without this extern declaration the const object would have internal linkage.
BAKKESMOD_PLUGIN_API extern const PluginDescriptor exports;
const PluginDescriptor exports = {
    BakkesMod::Plugin::pluginApiVersion,
    __FILE__,
    "NimbrelPlugin",
    "Test module",
    "0",
    3,
    &getPlugin,
    &deleteMe,
};

}  // extern "C"
