// Reads nimbrel-sim's options, and says what is wrong with them.
#include "script/command_line.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>

#include "module_loader/module_library.h"
#include "script/closest_name.h"
#include "text/quoting.h"

namespace nimbrel_sim {

const char* const synopsisText =
    "usage: nimbrel-sim [--module PATH] [--trace] [--events] [--timeline FILE.svg]\n"
    "                   [--callback-text previous|new|empty] [--callbacks every-set|on-change]\n"
    "                   [--call-when-hooked] [--] [SCRIPT ...]\n"
    "       nimbrel-sim --help\n"
    "       nimbrel-sim [--module PATH] --version\n";

const std::string helpText =
    std::string(synopsisText) +
    "\n"
    "Loads the Nimbrel module the way the game's host does and plays scripted\n"
    "matches against it. Each SCRIPT runs in a fresh host; with no SCRIPT, or -,\n"
    "commands come from standard input, typed at a prompt when it is a terminal.\n"
    "\n"
    "  --module PATH        the module file (default: the one beside this program)\n"
    "  --trace              print every SDK call the module makes, a line each,\n"
    "                       after the clock in seconds\n"
    "  --events             print a line each time a car is hidden or shown, and\n"
    "                       each time the game, the plug-in, its range or the\n"
    "                       range's text changes;\n"
    "                       its first column is the clock in seconds\n"
    "  --timeline FILE.svg  draw each car's fill, the active range and the hidden\n"
    "                       spans over time\n"
    "  --                   every argument after it is a SCRIPT\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print this program's version, the module file it\n"
    "                       would load and the version that module's descriptor\n"
    "                       gives, and exit; a module it cannot load is named\n"
    "                       with the reason\n"
    "\n"
    "What the host does with console-variable change callbacks:\n"
    "  --callback-text previous|new|empty\n"
    "                       the text a callback gets as its first argument\n"
    "                       (default: previous)\n"
    "  --callbacks every-set|on-change\n"
    "                       run them on every set, or only when the text changes\n"
    "                       (default: every-set)\n"
    "  --call-when-hooked   also run each one once as soon as it is hooked\n"
    "\n"
    "The script commands: type help at the prompt, or see docs/scripts.md in the\n"
    "Nimbrel sources.\n"
    "\n"
    "Exit status: 0 when every script ran and every expect held, 1 at the first\n"
    "expect that fails, 2 for a usage error, a file that cannot be read or\n"
    "written, a bad script line, a module the host refuses, or a call of the\n"
    "module's that a real host would punish, 3 when the module crashed the\n"
    "program (its code, or the system loader on its file), named in one line.\n"
    "At the prompt a mistake is reported and the session goes on: it ends with 0,\n"
    "or with 2 when such a call of the module's ended it. Outside the prompt,\n"
    "Ctrl-C, SIGTERM and SIGHUP stop the run, write the timeline of what ran,\n"
    "and end the program by their signal (130, 143, 129 in a shell).\n";

namespace {

// The options that take no value, and those that take one.
constexpr std::string_view switches[] = {"--trace", "--events", "--call-when-hooked",
                                         "--help",  "-h",       "--version"};
constexpr std::string_view valued[] = {"--module", "--timeline", "--callback-text", "--callbacks"};

bool isSwitch(std::string_view name) {
    return std::find(std::begin(switches), std::end(switches), name) != std::end(switches);
}

// The option that an unknown one most likely misspells, if any is close.
std::string unknownOption(const std::string& argument, const std::string& name) {
    std::vector<std::string> known(std::begin(switches), std::end(switches));
    known.insert(known.end(), std::begin(valued), std::end(valued));
    std::string text = "unknown option " + argument;
    if (const std::optional<std::string> close = closestName(name, known))
        text += "; did you mean " + *close + "?";
    return text;
}

// `name` in lower case ends in `suffix`, which is in lower case.
bool endsIn(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size())
        return false;
    const std::string_view end = name.substr(name.size() - suffix.size());
    return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// A name that the platform's shell takes as it is, so that a command line
// can give it.
bool plainInAShell(const std::string& name) {
#if defined(_WIN32)
    constexpr std::string_view punctuation = "._/\\+-,:@=~";
#else
    constexpr std::string_view punctuation = "._/+-,:@%=~";
#endif
    return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               punctuation.find(c) != std::string_view::npos;
    });
}

// How to get the PNG that a refused timeline name asked for: the picture
// under an SVG name, and the command that makes a PNG of it.
std::string howToMakeAPng(const std::filesystem::path& asked) {
    std::filesystem::path svg = asked;
    std::filesystem::path png = asked;
    // x.svg.png was the SVG's name with .png added.
    using module_loader::pathText;
    svg.replace_extension(endsIn(pathText(asked.stem()), ".svg") ? "" : ".svg");
    if (!endsIn(pathText(asked), ".png"))
        png.replace_extension(".png");
    if (!plainInAShell(pathText(svg)) || !plainInAShell(pathText(png)))
        return "; a PNG is made from the SVG with rsvg-convert FILE.svg -o FILE.png";
    return "; write " + pathText(svg) + ", and make a PNG from it with rsvg-convert " +
           pathText(svg) + " -o " + pathText(png);
}

// The value of `option` among `choices`, each named by `nameOf`.
template <class Choice, std::size_t count>
Choice choose(const std::string& option, const std::string& value, const Choice (&choices)[count],
              std::string_view (*nameOf)(Choice)) {
    std::string names;
    for (const Choice choice : choices) {
        if (value == nameOf(choice))
            return choice;
        names += (names.empty() ? "" : ", ") + std::string(nameOf(choice));
    }
    throw UsageError(option + " takes one of " + names + ", not \"" + value + "\"");
}

// One option, given as --name=value or as --name followed by its value.
struct OptionArgument {
    const std::vector<std::string>& arguments;
    std::size_t& index;  // of the option; moves on to a value that follows it
    const std::string& argument;
    std::string name;
    std::size_t equals;  // npos when the option is given no value

    bool bare() const { return equals == std::string::npos; }
    std::string value() const {
        if (!bare())
            return argument.substr(equals + 1);
        if (index + 1 == arguments.size())
            throw UsageError(name + " needs a value");
        return arguments[++index];
    }
};

// Sets what one option says.
void applyOption(Options& options, const OptionArgument& option) {
    const std::string& name = option.name;
    if (name == "--module") {
        options.module = module_loader::pathFromText(option.value());
    } else if (name == "--timeline") {
        options.timeline = module_loader::pathFromText(option.value());
    } else if (name == "--trace" && option.bare()) {
        options.trace = true;
    } else if (name == "--events" && option.bare()) {
        options.events = true;
    } else if (name == "--callback-text") {
        using Text = sim::HostBehaviour::CallbackText;
        options.hostBehaviour.callbackText = choose(
            name, option.value(), {Text::Previous, Text::New, Text::Empty}, sim::callbackTextName);
    } else if (name == "--callbacks") {
        using Run = sim::HostBehaviour::CallbacksRun;
        options.hostBehaviour.callbacksRun =
            choose(name, option.value(), {Run::OnEverySet, Run::OnChange}, sim::callbacksRunName);
    } else if (name == "--call-when-hooked" && option.bare()) {
        options.hostBehaviour.callWhenHooked = true;
    } else if ((name == "--help" || name == "-h") && option.bare()) {
        options.help = true;
    } else if (name == "--version" && option.bare()) {
        options.version = true;
    } else if (isSwitch(name)) {
        std::string refusal = name + " takes no value, not ";
        refusal += option.argument;
        throw UsageError(refusal);
    } else {
        throw UsageError(unknownOption(option.argument, name));
    }
}

// The paths the options give, once every option is read.
void checkPaths(const Options& options) {
    if (options.module && options.module->empty())
        throw UsageError("--module needs a path");
    if (options.timeline && options.timeline->empty())
        throw UsageError("--timeline needs a path");
    // The picture is an SVG whatever the name says; a name that promises
    // another kind would mislead whoever opens it. The name is shown whole,
    // as the names to write instead are: a path cut short names no file.
    if (options.timeline && !endsIn(options.timeline->string(), ".svg")) {
        const std::string asked = module_loader::pathText(*options.timeline);
        throw OptionValueError(
            "the timeline is an SVG picture: its file name must end in .svg, not " +
            quote(asked, asked.size()) + howToMakeAPng(*options.timeline));
    }
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (optionsEnded || argument == "-" || argument.empty() || argument.front() != '-') {
            options.scripts.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        applyOption(options, {arguments, index, argument, argument.substr(0, equals), equals});
    }
    checkPaths(options);
    return options;
}

}  // namespace nimbrel_sim
