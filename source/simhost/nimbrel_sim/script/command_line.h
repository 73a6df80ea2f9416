#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/host_behaviour.h"

namespace nimbrel_sim {

struct Options {
    std::optional<std::filesystem::path> module;
    bool trace = false;
    std::optional<std::filesystem::path> timeline;
    sim::HostBehaviour hostBehaviour;
    std::vector<std::string> scripts;  // "-" is standard input; none means standard input
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option or a missing value.
Options parseCommandLine(const std::vector<std::string>& arguments);

// The usage lines alone, for a usage error; and the whole help, for --help.
extern const char* const synopsisText;
extern const std::string helpText;

}  // namespace nimbrel_sim
