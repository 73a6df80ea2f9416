// nimbrel-sim's options as its command line gives them.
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
    bool events = false;
    std::optional<std::filesystem::path> timeline;
    sim::HostBehaviour hostBehaviour;
    std::vector<std::string> scripts;  // "-" is standard input; none means standard input
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An option's value that the program cannot use: one line says why, without
// the usage.
class OptionValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option or a missing value, and
// OptionValueError for a timeline whose name does not end in .svg.
Options parseCommandLine(const std::vector<std::string>& arguments);

// The usage lines alone, for a usage error; and the whole help, for --help.
extern const char* const synopsisText;
extern const std::string helpText;

}  // namespace nimbrel_sim
