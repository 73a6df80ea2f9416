// A serial that tells a late callback whether its plug-in object still lives.
#pragma once

#include <cstdint>

namespace nimbrel {

// Callbacks that the plug-in hands to the host hold a plain pointer to the
// plug-in object, and the host may run one after the object is gone: a timer
// still pending at release, or a change callback of a console variable. Each
// object therefore carries a token with a serial number that is never reused
// while the module stays loaded, and a callback captures that serial with its
// pointer. Before touching the object, the callback asks whether a token with
// its serial is still alive. A new object at the old address has a new serial,
// so an old chain of timers can never drive it.
//
// The live tokens form an intrusive list whose head is constant-initialised:
// no allocation, and no dependence on the order in which module globals are
// built or destroyed.
class LivenessToken {
public:
    LivenessToken();
    // A token is its object's alone.
    LivenessToken(const LivenessToken&) = delete;
    LivenessToken& operator=(const LivenessToken&) = delete;
    ~LivenessToken();

    std::uint64_t serial() const { return serial_; }

    static bool isAlive(std::uint64_t serial);

private:
    std::uint64_t serial_;
    LivenessToken* previous_ = nullptr;
    LivenessToken* next_ = nullptr;
};

}  // namespace nimbrel
