// The plug-in base class's members, which the SDK library defines.
#include "bakkesmod/plugin/bakkesmodplugin.h"

#include <utility>

namespace BakkesMod::Plugin {

BakkesModPlugin::BakkesModPlugin() {}

BakkesModPlugin::BakkesModPlugin(const BakkesModPlugin& other)
    : hostCvarManager(other.hostCvarManager), hostGameWrapper(other.hostGameWrapper) {}

BakkesModPlugin::BakkesModPlugin(BakkesModPlugin&& other) noexcept
    : hostCvarManager(std::move(other.hostCvarManager)),
      hostGameWrapper(std::move(other.hostGameWrapper)) {}

// Field by field, as the host expects; assigning a shared handle to itself
// keeps it as it was.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
BakkesModPlugin& BakkesModPlugin::operator=(const BakkesModPlugin& other) {
    hostCvarManager = other.hostCvarManager;
    hostGameWrapper = other.hostGameWrapper;
    return *this;
}

BakkesModPlugin& BakkesModPlugin::operator=(BakkesModPlugin&& other) noexcept {
    hostCvarManager = std::move(other.hostCvarManager);
    hostGameWrapper = std::move(other.hostGameWrapper);
    return *this;
}

// Members go in reverse order of declaration: hostGameWrapper first, then
// hostCvarManager.
BakkesModPlugin::~BakkesModPlugin() {}

void BakkesModPlugin::onLoad() {}

void BakkesModPlugin::onUnload() {}

}  // namespace BakkesMod::Plugin
