// Notes what of a module's code the host runs, for a crash handler to read.
#include "sim/module_call.h"

namespace sim {

namespace {
ModuleCallNote running;
}  // namespace

ModuleCall::ModuleCall(const char* doing, const char* subject)
    : savedDoing_(running.doing), savedSubject_(running.subject) {
    running.subject = subject;
    running.doing = doing;
}

ModuleCall::~ModuleCall() {
    running.doing = savedDoing_;
    running.subject = savedSubject_;
}

void ModuleCall::moveOn(const char* doing, const char* subject) {
    running.subject = subject;
    running.doing = doing;
}

const ModuleCallNote& ModuleCall::note() {
    return running;
}

void ModuleCall::noteUntilTheEnd(const char* doing) {
    running.subject = nullptr;
    running.doing = doing;
}

}  // namespace sim
