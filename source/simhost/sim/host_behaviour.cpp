// The names of the host's own choices, as the command line takes them.
#include "sim/host_behaviour.h"

namespace sim {

std::string_view callbackTextName(HostBehaviour::CallbackText text) {
    switch (text) {
        case HostBehaviour::CallbackText::Previous:
            return "previous";
        case HostBehaviour::CallbackText::New:
            return "new";
        case HostBehaviour::CallbackText::Empty:
            return "empty";
    }
    return "?";
}

std::string_view callbacksRunName(HostBehaviour::CallbacksRun run) {
    switch (run) {
        case HostBehaviour::CallbacksRun::OnEverySet:
            return "every-set";
        case HostBehaviour::CallbacksRun::OnChange:
            return "on-change";
    }
    return "?";
}

}  // namespace sim
