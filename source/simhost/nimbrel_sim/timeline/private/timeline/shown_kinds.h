// What the sections drew that the legend explains, noted as they draw it.
#pragma once

#include <set>
#include <string>

namespace nimbrel_sim {

// What the sections of a picture drew of what the legend explains, gathered
// as they draw it, so that the legend lists exactly that.
struct ShownKinds {
    bool fillLine = false;
    bool nullLine = false;
    bool band = false;
    bool hidden = false;
    bool halfHidden = false;
    bool offScale = false;
    bool commands = false;
    bool numberedCommands = false;
    bool stop = false;
    // The names of the strip's spans, as the spans show them.
    std::set<std::string> gameLooks;
    std::set<std::string> pluginLooks;
    bool noEvent = false;
};

}  // namespace nimbrel_sim
