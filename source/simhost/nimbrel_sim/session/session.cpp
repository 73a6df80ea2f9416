// Loads the module into a session's world, from the default file or the one named.
#include "session/session.h"

#include <utility>

namespace nimbrel_sim {

Session::Session(std::filesystem::path defaultModule)
    : defaultModule_(std::move(defaultModule)), module_(world_) {}

void Session::load(const std::optional<std::filesystem::path>& path) {
    const std::filesystem::path wanted = std::filesystem::absolute(path.value_or(defaultModule_));
    if (!libraryOpen()) {
        module_.open(wanted);
    } else if (path && wanted.lexically_normal() != module_.path().lexically_normal()) {
        throw HostError("the module " + module_.path().string() +
                        " is open; unload it before loading another");
    }
    module_.load();
}

std::optional<PluginView> Session::pluginView() const {
    if (const BakkesMod::Plugin::BakkesModPlugin* plugin = module_.plugin())
        return viewOf(*plugin);
    return std::nullopt;
}

}  // namespace nimbrel_sim
