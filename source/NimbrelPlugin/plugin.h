// The plug-in object that hides cars whose boost fill lies in the range, offline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/plugindescriptor.h"
#include "bakkesmod/sdk_api.h"
#include "liveness_token.h"
#include "nimbrel/run_state.h"

// Boost fills as fractions of a full tank; both ends belong to the range.
struct BoostRange {
    float lower;
    float upper;
};

// Makes cars invisible while their boost fill lies in `boostRange`, in
// offline matches only. A chain of one-shot timers drives it: a tick runs the
// hiding pass and schedules the next tick, so at most one tick is pending at
// any time.
class NimbrelPlugin final : public BakkesMod::Plugin::BakkesModPlugin {
public:
    NimbrelPlugin() = default;
    // Neither copied nor moved: a copy would keep `Running` with no chain to
    // drive it, and could never start one again. The host makes an object
    // only through getPlugin.
    NimbrelPlugin(const NimbrelPlugin&) = delete;
    NimbrelPlugin& operator=(const NimbrelPlugin&) = delete;

    static constexpr float inMatchTickDelay = 0.1f;
    static constexpr float outOfMatchTickDelay = 1.0f;

    // Longer range texts are rejected before they reach the regular-expression
    // engine: some standard libraries recurse once per character there, about
    // 320 bytes a character with g++ -O2, and a game thread's stack may be
    // small. 256 characters need about 80 KiB and hold every realistic text.
    static constexpr std::size_t maxRangeTextLength = 256;

    void onLoad() override;
    void onUnload() override;

    // Switches the hiding loop on or off; switching off takes effect at the
    // next tick, which shows every car again.
    void setEnabled(bool on);
    void tick();

    bool isInOfflineMatch();
    void applyBoostVisibility();
    void unhideAllCars();

    // Sets `boostRange` from "(lower,upper)" or "lower" in percent; any other
    // text leaves it unchanged.
    void parseBoostRange(std::string text);

    // Written only by parseBoostRange.
    BoostRange boostRange{0.75f, 1.0f};
    // Written only by setEnabled and tick.
    RunState runState = Idle;

private:
    void scheduleTick(float delaySeconds);

    nimbrel::LivenessToken liveness_;
};

// The module's boundary with the host.
extern "C" {
BAKKESMOD_PLUGIN_API extern const BakkesMod::Plugin::PluginDescriptor exports;
BAKKESMOD_PLUGIN_API std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin();
BAKKESMOD_PLUGIN_API void deleteMe();
}

// The module's own reference to its plug-in object; empty until getPlugin.
extern std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginInstance;
