#pragma once

#include <memory>

#include "bakkesmod/plugin/bakkesmodplugin.h"

// The boundary of a test module as the host expects it, in
// plugin_entry_points.cpp: getPlugin makes the object that makePlugin gives
// when the module holds none, deleteMe drops the module's handle to it, and
// the descriptor `exports` points at both. A module whose fault lies
// elsewhere links that file and defines makePlugin.
std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> makePlugin();
