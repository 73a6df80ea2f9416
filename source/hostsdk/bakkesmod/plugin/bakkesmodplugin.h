// The base class of every plug-in object, and the host handles it carries.
#pragma once

#include <memory>

#include "bakkesmod/sdk_api.h"
#include "bakkesmod/wrappers/CVarManagerWrapper.h"
#include "bakkesmod/wrappers/GameWrapper.h"

namespace BakkesMod::Plugin {

// The host talks to a plug-in object through this class: it fills both handles
// before onLoad and keeps them filled while any callback of the plug-in can run.
//
// There is deliberately no virtual destructor: the host relies on this layout
// (two handles behind one virtual table of exactly two slots). An object is
// always destroyed through its own class, via a shared handle made for it.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class BAKKESMOD_PLUGIN_API BakkesModPlugin {
public:
    BakkesModPlugin();
    BakkesModPlugin(const BakkesModPlugin& other);
    BakkesModPlugin(BakkesModPlugin&& other) noexcept;
    BakkesModPlugin& operator=(const BakkesModPlugin& other);
    BakkesModPlugin& operator=(BakkesModPlugin&& other) noexcept;
    ~BakkesModPlugin();

    virtual void onLoad();
    virtual void onUnload();

    std::shared_ptr<CVarManagerWrapper> hostCvarManager;
    std::shared_ptr<GameWrapper> hostGameWrapper;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace BakkesMod::Plugin
