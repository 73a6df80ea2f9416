// A module that writes down each call the host makes into it, and when its
// plug-in object is made and goes, for a test of the host's order: it exports
// recordedCalls, the calls so far joined by spaces. Its onLoad relies on the
// host handles being filled first, and its onUnload on its own handle still
// holding the object, as a module may; a call that finds otherwise is written
// down with what it missed.

#include <memory>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"

using BakkesMod::Plugin::BakkesModPlugin;
using BakkesMod::Plugin::PluginDescriptor;

namespace {

std::string calls;

void note(const char* call) {
    if (!calls.empty())
        calls += ' ';
    calls += call;
}

std::shared_ptr<BakkesModPlugin> instance;

class RecordingPlugin final : public BakkesModPlugin {
public:
    RecordingPlugin() { note("constructed"); }
    RecordingPlugin(const RecordingPlugin&) = delete;
    RecordingPlugin& operator=(const RecordingPlugin&) = delete;
    ~RecordingPlugin() { note("destroyed"); }

    void onLoad() override {
        note(hostCvarManager && hostGameWrapper ? "onLoad" : "onLoad-without-host-handles");
    }
    void onUnload() override {
        note(instance.get() == this ? "onUnload" : "onUnload-after-its-handle-went");
    }
};

}  // namespace

extern "C" {

BAKKESMOD_PLUGIN_API std::shared_ptr<BakkesModPlugin>* getPlugin() {
    note("getPlugin");
    if (!instance)
        instance = std::make_shared<RecordingPlugin>();
    return &instance;
}

BAKKESMOD_PLUGIN_API void deleteMe() {
    note("deleteMe");
    instance = nullptr;
}

BAKKESMOD_PLUGIN_API const char* recordedCalls() {
    return calls.c_str();
}

BAKKESMOD_PLUGIN_API extern const PluginDescriptor exports;
const PluginDescriptor exports = {
    BakkesMod::Plugin::pluginApiVersion,
    __FILE__,
    "NimbrelPlugin",
    "Call-recording module",
    "0",
    3,
    &getPlugin,
    &deleteMe,
};

}  // extern "C"
