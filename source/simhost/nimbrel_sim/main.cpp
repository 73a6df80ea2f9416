// nimbrel-sim: a headless host that loads the Nimbrel module file, drives it
// through its whole lifecycle from scripts, and reports what it did.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include "banner.h"
#include "console/interrupt_catcher.h"
#include "console/leftover_file.h"
#include "console/messages.h"
#include "console/prompt.h"
#include "console/stream_lines.h"
#include "console/terminal.h"
#include "crash_report.h"
#include "module_loader/module_library.h"
#include "script/command_line.h"
#include "script/errors.h"
#include "script/runner.h"
#include "sim/module_call.h"
#include "timeline/svg.h"
#include "version_report.h"

using namespace nimbrel_sim;

namespace {

// A file the program cannot open or write; the message says which and why.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, const std::string& name, int reason)
        : std::runtime_error("cannot " + what + " " + name + ": " +
                             (reason != 0 ? std::generic_category().message(reason)
                                          : std::string("the platform gives no reason"))) {}
};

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
        // A directory opens for reading on some systems, and then fails at
        // the first read.
        const std::filesystem::path path = module_loader::pathFromText(name);
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            throw FileError("read the script", name, EISDIR);
        errno = 0;
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        if (!*file)
            throw FileError("read the script", name, errno);
        scripts.push_back({name, std::move(file)});
    }
    if (scripts.empty())
        scripts.push_back({"<stdin>", nullptr});
    return scripts;
}

// The module file named on the command line, or the one beside the program.
std::filesystem::path modulePath(const Options& options) {
    return options.module ? std::filesystem::absolute(*options.module)
                          : module_loader::defaultModulePath();
}

// The timeline's file, written beside its path under a name of its own and
// renamed to it once whole, so that an earlier picture there is never
// replaced by a broken one. The one beside is removed on every other way
// out (LeftoverFile).
class PictureFile {
public:
    // Creates the file beside, so that a path the program cannot take fails
    // at once instead of after the whole run. It stays closed until the
    // picture is written: Windows removes no file that is open.
    explicit PictureFile(const std::filesystem::path& path)
        : path_(path), beside_(besidePath(path)) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            throw FileError("write the timeline", module_loader::pathText(path), EISDIR);
        errno = 0;
        if (!std::ofstream(beside_.path(), std::ios::binary))
            throw FileError("write the timeline", module_loader::pathText(path), errno);
    }

    void write(const std::string& svg) {
        errno = 0;
        std::ofstream file(beside_.path(), std::ios::binary);
        file << svg;
        file.close();
        if (!file)
            throw FileError("write the timeline", module_loader::pathText(path_), errno);
        std::error_code error;
        std::filesystem::rename(beside_.path(), path_, error);
        if (error)
            throw FileError("write the timeline", module_loader::pathText(path_),
                            error.default_error_condition().value());
        beside_.keep();
    }

private:
    static std::filesystem::path besidePath(const std::filesystem::path& path) {
#if defined(_WIN32)
        const auto process = _getpid();
#else
        const auto process = getpid();
#endif
        std::filesystem::path beside = path;
        beside += "." + std::to_string(process) + ".tmp";
        return beside;
    }

    std::filesystem::path path_;
    LeftoverFile beside_;
};

int play(const Options& options) {
    // Before the prompt's keeper of the terminal, which leaves Ctrl-C to it.
    const InterruptCatcher interrupts;
    std::vector<OpenScript> scripts = openScripts(options.scripts);
    std::optional<PictureFile> picture;
    if (options.timeline)
        picture.emplace(*options.timeline);
    const RunSettings settings{modulePath(options), options.trace, options.timeline.has_value(),
                               options.hostBehaviour, options.events};

    int status = ranToTheEnd;
    std::vector<RecordedRun> runs;
    // Whether an interrupt now ends the program: it does, but at the prompt.
    bool interruptsEnd = true;
    // The banner greets a person once, however many times they are prompted.
    bool greeted = false;
    for (OpenScript& script : scripts) {
        std::optional<StreamLines> fromStream;
        std::optional<Prompt> fromPerson;
        if (script.file == nullptr && standardInputIsTerminal()) {
            fromPerson.emplace(greeted ? std::string()
                                       : bannerText(settings.module, !options.module));
            greeted = true;
        } else {
            fromStream.emplace(script.file ? *script.file : std::cin);
        }
        LineSource& lines = fromPerson ? static_cast<LineSource&>(*fromPerson) : *fromStream;
        interruptsEnd = !lines.interactive();
        ScriptOutcome outcome =
            runScript({script.name, lines}, settings, std::cout, std::cerr, standardErrorColumns);
        if (outcome.timeline)
            runs.push_back(std::move(*outcome.timeline));
        status = outcome.status;
        if (outcome.interrupted || status != ranToTheEnd)
            break;
    }

    if (picture)
        picture->write(renderTimelineSvg(runs));
    // What was recorded is written; the shell learns of the interrupt from
    // how the program ends.
    if (interruptsEnd && InterruptCatcher::requested()) {
        std::cout.flush();
        std::cerr.flush();
        InterruptCatcher::endTheProgram();
    }
    return status;
}

// Standard output as a file like any other: a full disk or a closed pipe
// fails the run. The stream keeps no reason: the write that failed may have
// been long before.
int checkStandardOutput(int status) {
    if (std::cout.flush())
        return status;
    std::cerr << "nimbrel-sim: cannot write standard output" << std::endl;
    return rejected;
}

int run(const std::vector<std::string>& arguments) {
    // Standard input and output through buffers of their own, not C's one
    // character at a time: a script on standard input may have lines of
    // megabytes.
    std::ios::sync_with_stdio(false);
    const Messages messages(std::cout, std::cerr, standardErrorColumns);
#if !defined(_WIN32)
    // A pipe whose reader has gone is a write that fails, as a full disk is,
    // and the run fails with the line that says so instead of ending by the
    // signal without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        const Options options = parseCommandLine(arguments);
        if (options.help) {
            std::cout << helpText;
            return checkStandardOutput(ranToTheEnd);
        }
        if (options.version) {
            reportVersions(std::cout, modulePath(options));
            return checkStandardOutput(ranToTheEnd);
        }
        return checkStandardOutput(play(options));
    } catch (const UsageError& error) {
        messages.say(std::string("nimbrel-sim: ") + error.what());
        std::cerr << synopsisText << "Run nimbrel-sim --help for what each option does.\n";
        return rejected;
    } catch (const std::exception& error) {
        messages.say(std::string("nimbrel-sim: ") + error.what());
        return rejected;
    }
}

}  // namespace

// Windows hands a program its arguments in UTF-16, and the narrow ones in
// its code page, which turns any other character into '?': the program takes
// the wide ones, and reads them as UTF-8, as on every other platform.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(module_loader::pathText(argv[index]));
    showUtf8OnTheConsole();
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    // Before any module file is opened.
    reportModuleCrashes();
    const int status = run(arguments);
    // Clean-up code that a damaged module registered with the program's exit
    // runs after the module has gone.
    sim::ModuleCall::noteUntilTheEnd(
        "at the program's end, in clean-up code that the module left to run then");
    return status;
}
