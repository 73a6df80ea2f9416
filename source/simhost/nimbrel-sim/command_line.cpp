/*
 * Turns the program's arguments into one Options value in a single pass from left to right,
 * throwing UsageError at the first one it cannot use. Scripts are kept in the order given, and an
 * option that needs a value finds it after an equals sign or in the next argument. The scan starts
 * at index 0, so the caller must leave out the program's own name.
 */
#include "command_line.h"

namespace nimbrel_sim {

const char* const usageText =
    "usage: nimbrel-sim [--module PATH] [--trace] [--timeline FILE.svg] [SCRIPT ...]\n"
    "\n"
    "Loads the Nimbrel module the way the game's host does and plays scripted\n"
    "matches against it. Each SCRIPT runs in a fresh host; with no SCRIPT, or -,\n"
    "commands come from standard input.\n"
    "\n"
    "  --module PATH        the module file (default: the one beside this program)\n"
    "  --trace              print every SDK call the module makes, with the clock\n"
    "  --timeline FILE.svg  draw each car's fill, the active range and the hidden\n"
    "                       spans over time\n"
    "\n"
    "Exit status: 0 when every script ran and every expect held, 1 at the first\n"
    "expect that fails, 2 for a usage error, a bad script line or a module the\n"
    "host refuses.\n";

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // The test for an empty argument must come before front(), which is undefined on an empty
        // string. Once -- has been seen, even --trace is a script.
        if (optionsEnded || argument == "-" || argument.empty() || argument.front() != '-') {
            options.scripts.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --module=a=b splits at the first equals sign into --module and a=b; with no sign, substr
        // up to npos keeps the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Taking the next argument moves the loop's index past it, so a branch may call this only
        // once. The next argument is taken even if it starts with a dash.
        auto value = [&]() -> std::string {
            if (equals != std::string::npos)
                return argument.substr(equals + 1);
            if (index + 1 == arguments.size())
                throw UsageError(name + " needs a value");
            return arguments[++index];
        };
        if (name == "--module") {
            options.module = value();
        } else if (name == "--timeline") {
            options.timeline = value();
        } else if (name == "--trace" && equals == std::string::npos) {
            options.trace = true;
        } else if ((name == "--help" || name == "-h") && equals == std::string::npos) {
            options.help = true;
        } else {
            throw UsageError("unknown option " + argument);
        }
    }
    // --module= gets through value() with an empty text. Checking after the loop judges only the
    // last of several --module options, the one that counts.
    if (options.module && options.module->empty())
        throw UsageError("--module needs a path");
    if (options.timeline && options.timeline->empty())
        throw UsageError("--timeline needs a path");
    return options;
}

}  // namespace nimbrel_sim
