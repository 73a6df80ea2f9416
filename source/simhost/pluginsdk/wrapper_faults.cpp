// The faults a wrapper call records, out of the wrappers' own path.

#include <string>

#include "sdk_internal.h"

namespace sim::detail {

void WrapperAccess::fault(Call call, std::string target, std::string message) {
    if (WorldState* world = activeWorld)
        world->fault(call, std::move(target), std::move(message));
    // Without an active world there is nowhere to keep a record, so the exception alone carries
    // the message.
    throw HostFault("no simulated world exists: " + message);
}

// Takes the target as a view and makes a string of it only here, on the failing path.
void WrapperAccess::nullCall(Call call, std::string_view target, double number) {
    if (WorldState* world = activeWorld)
        world->nullCall(call, std::string(target), number);
    throw HostFault("no simulated world exists: " + WorldState::nullCallMessage(call, target));
}

// Get(3) with one car reads "Get(3) on a car list of 1 car"; a count of 0 takes the plural.
void WrapperAccess::outsideCarList(std::int32_t index, int count) {
    fault(Call::Get, "car list",
          "the module called Get(" + std::to_string(index) + ") on a car list of " +
              std::to_string(count) + (count == 1 ? " car" : " cars"));
}

}  // namespace sim::detail
