// The registry of live plug-in objects that late callbacks ask before they touch one.
#include "liveness_token.h"

namespace nimbrel {

namespace {
constinit std::uint64_t nextSerial = 1;
constinit LivenessToken* firstLiveToken = nullptr;
}  // namespace

LivenessToken::LivenessToken() : serial_(nextSerial++) {
    next_ = firstLiveToken;
    if (next_ != nullptr)
        next_->previous_ = this;
    firstLiveToken = this;
}

LivenessToken::~LivenessToken() {
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        firstLiveToken = next_;
    }
    if (next_ != nullptr)
        next_->previous_ = previous_;
}

bool LivenessToken::isAlive(std::uint64_t serial) {
    for (const LivenessToken* token = firstLiveToken; token != nullptr; token = token->next_) {
        if (token->serial_ == serial)
            return true;
    }
    return false;
}

}  // namespace nimbrel
