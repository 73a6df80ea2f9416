// What a module exports for the host to find, check and create its plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"

namespace BakkesMod::Plugin {

using CreatePluginFn = std::shared_ptr<BakkesModPlugin>* (*)();
using ReleasePluginFn = void (*)();

// The record a module exports as the data symbol `exports`; the host reads it
// across the module boundary, so its layout is fixed: 64 little-endian bytes,
// 8-byte pointers, zero padding.
struct PluginDescriptor {
    std::int32_t apiVersion;
    const char* sourceFile;
    const char* className;
    const char* displayName;
    const char* version;
    std::int32_t typeFlags;
    CreatePluginFn createFn;
    ReleasePluginFn releaseFn;
};

static_assert(sizeof(void*) == 8, "the descriptor layout is that of a 64-bit module");
static_assert(sizeof(PluginDescriptor) == 64);
static_assert(offsetof(PluginDescriptor, apiVersion) == 0);
static_assert(offsetof(PluginDescriptor, sourceFile) == 8);
static_assert(offsetof(PluginDescriptor, className) == 16);
static_assert(offsetof(PluginDescriptor, displayName) == 24);
static_assert(offsetof(PluginDescriptor, version) == 32);
static_assert(offsetof(PluginDescriptor, typeFlags) == 40);
static_assert(offsetof(PluginDescriptor, createFn) == 48);
static_assert(offsetof(PluginDescriptor, releaseFn) == 56);

// The descriptor's apiVersion that this host speaks.
inline constexpr std::int32_t pluginApiVersion = 95;

}  // namespace BakkesMod::Plugin
