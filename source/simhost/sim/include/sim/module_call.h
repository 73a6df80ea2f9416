// What of a module's code the host runs now, for the report of a crash there.
#pragma once

#include "sim/sim_api.h"

namespace sim {

// What the host is doing in a module's code now, as the words of a report
// ("in the plug-in's onLoad") and what they name (a file, a console
// variable), or null for each while it runs none. A handler of a crash reads
// it as it stands, without a call or a lock: it lives as long as the process.
struct ModuleCallNote {
    const char* volatile doing = nullptr;
    const char* volatile subject = nullptr;
};

// While alive, the host runs a module's code (or the system loader on a
// module file) for `doing`: a crash meanwhile is the module's. Calls nest, as
// a change callback does inside onLoad; the innermost one is noted. `doing`
// and `subject` must outlive the call.
class SIM_API ModuleCall {
public:
    explicit ModuleCall(const char* doing, const char* subject = nullptr);
    ~ModuleCall();
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

    // The host goes on to another part of the same call, as from a
    // module's getPlugin to its object's onLoad.
    void moveOn(const char* doing, const char* subject = nullptr);

    // The note, always at this address.
    static const ModuleCallNote& note();
    // From now on until the process ends the host runs what a module may
    // have left behind: the clean-up code it had run at the program's exit.
    static void noteUntilTheEnd(const char* doing);

private:
    const char* savedDoing_;
    const char* savedSubject_;
};

}  // namespace sim
