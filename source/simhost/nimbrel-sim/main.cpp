// nimbrel-sim: a headless host that loads the Nimbrel module file, drives it
// through its whole lifecycle from scripts, and reports what it did.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "module_loader/module_library.h"
#include "script_errors.h"
#include "script_runner.h"
#include "terminal.h"
#include "timeline_svg.h"

using namespace nimbrel_sim;

namespace {

struct OpenScript {
    std::string name;
    std::unique_ptr<std::ifstream> file;  // null for standard input
};

// Every script is opened before the first one runs, so that a misspelt name
// fails at once rather than after the scripts before it.
std::vector<OpenScript> openScripts(const std::vector<std::string>& names) {
    std::vector<OpenScript> scripts;
    for (const std::string& name : names) {
        if (name == "-") {
            scripts.push_back({"<stdin>", nullptr});
            continue;
        }
        // The directory test comes before the open because some platforms open a directory as a
        // stream and fail only on the first read. With the error_code overload a name that cannot
        // be examined does not throw here; the open below then reports it.
        std::error_code error;
        if (std::filesystem::is_directory(name, error)) {
            throw UsageError("cannot read the script " + name + ": it is a directory");
        }
        auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
        if (!*file)
            throw UsageError("cannot read the script " + name);
        scripts.push_back({name, std::move(file)});
    }
    // No names at all means standard input, the same as a single dash.
    if (scripts.empty())
        scripts.push_back({"<stdin>", nullptr});
    return scripts;
}

// Plays the scripts in order with the same settings and returns the status of the last one played.
// The first script that does not reach its end stops the loop, so the later ones are opened but
// not run.
int play(const Options& options) {
    std::vector<OpenScript> scripts = openScripts(options.scripts);
    const RunSettings settings{options.module ? std::filesystem::absolute(*options.module)
                                              : moduleloader::defaultModulePath(),
                               options.trace, options.timeline.has_value(), options.hostBehaviour};

    int status = ranToTheEnd;
    std::vector<RecordedRun> runs;
    for (OpenScript& script : scripts) {
        const bool fromTerminal = script.file == nullptr && standardInputIsTerminal();
        const ScriptInput input{script.name, script.file ? *script.file : std::cin, fromTerminal};
        ScriptOutcome outcome = runScript(input, settings, std::cout, std::cerr);
        // Taken before the status is looked at, so that a script that stopped early still adds its
        // timeline, if it has one, to the picture.
        if (outcome.timeline)
            runs.push_back(std::move(*outcome.timeline));
        status = outcome.status;
        if (status != ranToTheEnd)
            break;
    }

    if (options.timeline) {
        std::ofstream picture(*options.timeline, std::ios::binary);
        picture << renderTimelineSvg(runs);
        // Closing flushes what is still buffered, so that the test below also sees a write that
        // fails only then. Such a failure replaces the status of the scripts with rejected.
        picture.close();
        if (!picture) {
            std::cerr << "nimbrel-sim: cannot write the timeline " << options.timeline->string()
                      << std::endl;
            return rejected;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << usageText;
            return ranToTheEnd;
        }
        return play(options);
    } catch (const UsageError& error) {
        // Handlers are tried in order, so this one stands before the general one to add the usage
        // text to the message.
        std::cerr << "nimbrel-sim: " << error.what() << "\n\n" << usageText;
        return rejected;
    } catch (const std::exception& error) {
        std::cerr << "nimbrel-sim: " << error.what() << std::endl;
        return rejected;
    }
}
