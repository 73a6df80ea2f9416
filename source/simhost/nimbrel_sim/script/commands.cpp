// The table of the script's commands, and what each does to the session.
#include "script/commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/interrupt_catcher.h"
#include "console/messages.h"
#include "console/run_progress.h"
#include "module_loader/module_library.h"
#include "script/closest_name.h"
#include "script/errors.h"
#include "script/named_rows.h"
#include "session/session.h"
#include "session/show.h"
#include "session/watched_state.h"
#include "session/wording.h"
#include "sim/clock.h"
#include "text/escapes.h"
#include "text/percent.h"
#include "text/quoting.h"
#include "text/table.h"

namespace nimbrel_sim {

namespace {

// The word from which the rest of a line is a text, in which '#' is no
// comment: no such word.
constexpr std::size_t noText = std::numeric_limits<std::size_t>::max();

// Declared ahead because the two types need each other: Arguments refers to its command's row, and
// the row holds a handler that takes Arguments.
struct Command;

// What a handler is given to work with. It is mostly references into runCommand's parameters, so
// it is good only while the handler runs and must not be kept.
struct Arguments {
    CommandSite& site;
    const Command& command;
    std::string_view line;
    const std::vector<Word>& words;
    // Counted with the command itself as word 0. In set NAME TEXT it is 2, as the text follows
    // words[1]; a command without a text has noText.
    std::size_t textFrom;  // the command's, or its sub-command's

    // The words begin with the command's own name, which is not counted. There must be at least
    // that one word, or the subtraction would wrap round.
    std::size_t count() const { return words.size() - 1; }
    // Index 0 is the first word after the command. Nothing is checked here, so a handler settles
    // the count first, through expectCount or count().
    std::string_view operator[](std::size_t index) const { return words[index + 1].text; }
    sim::World& world() const { return site.session.world(); }
    // The text that the line holds from the word textFrom on.
    std::string text() const {
        // noText is larger than any number of words, so a row without a text is caught here as
        // well. This is a mistake in the table, not in the script, hence logic_error. A textFrom
        // equal to the number of words passes: set NAME has two words and textFrom 2, and its text
        // is what follows NAME, possibly nothing.
        if (textFrom == 0 || textFrom > words.size())
            throw std::logic_error("the command " + std::string(words.front().text) +
                                   " reads a text that its row does not give");
        return textAfter(line, words[textFrom - 1]);
    }

    // Both bounds are inclusive. The body stands below the table's types, since it reads the
    // command's usage.
    void expectCount(std::size_t minimum, std::size_t maximum) const;
    // A message on standard error, after what standard output holds so far;
    // the command goes on.
    void warn(const std::string& text) const {
        site.messages.say(std::string(site.where) + ": warning: " + text);
    }
    void mark(const std::string& label) const { site.session.mark(label); }
    int carIndex(std::size_t argument) const { return carIndexOf((*this)[argument]); }
    // Checks twice, for two different mistakes: first that the word is a number that an index
    // could ever be, then that the event has such a car now. With 4 cars, 4 passes the first check
    // and fails the second, which answers with "cars 0 to 3".
    int carIndexOf(std::string_view word) const {
        const std::int64_t index = parseWholeNumber(word, "a car index", 0, maximumCars - 1);
        const int cars = world().carCount();
        // An event without cars needs words of its own, as the range would otherwise read "cars 0
        // to -1".
        if (index >= cars) {
            throw ScriptError(
                "there is no car " + std::to_string(index) + ": the event has " +
                (cars == 0 ? std::string("no cars") : "cars 0 to " + std::to_string(cars - 1)));
        }
        // The cast loses nothing: the index is at least 0 and below cars, which is an int.
        return static_cast<int>(index);
    }
};

void load(const Arguments& args) {
    args.expectCount(0, 1);
    std::optional<std::filesystem::path> path;
    if (args.count() == 1)
        path = module_loader::pathFromText(args[0]);
    // The path stays unset when the line gives none. The mark comes after the call, so a load that
    // throws puts none on the timeline.
    args.site.session.load(path);
    args.mark("load");
}

void release(const Arguments& args) {
    args.expectCount(0, 0);
    args.site.session.release();
    args.mark("release");
}

void unload(const Arguments& args) {
    args.expectCount(0, 0);
    args.site.session.unload();
    args.mark("unload");
}

// Built at compile time from the same table that match chooses from, so the usage names the kinds
// that the command takes.
constexpr BuiltText<> matchUsage = joined<BuiltText<>>("match ", sim::gameKinds, byName, "|", "|");

void match(const Arguments& args) {
    args.expectCount(1, 1);
    // choose gives the position of the word in its list, which here is the row of the game kind.
    args.world().setGameKind(sim::gameKinds[choose("game kind", args[0], sim::gameKinds)].kind);
    args.mark("match " + std::string(args[0]));
}

void event(const Arguments& args) {
    args.expectCount(1, 1);
    // The comparison rests on the order of the list: "present" is at 0. Swapping the two words
    // would turn the command round.
    args.world().setEventPresent(choose("event state", args[0], {"present", "none"}) == 0);
    args.mark("event " + std::string(args[0]));
}

void cars(const Arguments& args) {
    args.expectCount(1, 1);
    // The bound here is one more than the highest index that carIndexOf parses: with maximumCars
    // cars, the last one is maximumCars - 1.
    args.world().setCarCount(
        static_cast<int>(parseWholeNumber(args[0], "the number of cars", 0, maximumCars)));
    args.mark("cars " + std::string(args[0]));
}

void boost(const Arguments& args) {
    args.expectCount(2, 2);
    // The car is checked before the fill, so a line with both wrong is refused for its car.
    const int index = args.carIndex(0);
    if (args[1] == "none") {
        args.world().removeBoost(index);
    } else {
        // A fill of nan compares false with 1 and gets no warning below, while inf gets one.
        // Either is then handed to the world like any other number.
        const float fill = parseFill(args[1]);
        // Taken as it is, since a module must cope with any fill; but 85
        // for 85 % is the likely slip.
        if (fill > 1.0f) {
            args.warn("a fill of " + std::string(args[1]) + " is " + percent(fill) +
                      ": 1 is a full tank");
        }
        args.world().setBoostFill(index, fill);
    }
}

void car(const Arguments& args) {
    args.expectCount(2, 2);
    const int index = args.carIndex(0);
    // The list has "present" second, at 1, the other way round from the one in event. Only this
    // field of the car changes, so its fill and flags are there when it comes back.
    args.world().car(index).present = choose("car state", args[1], {"null", "present"}) == 1;
}

// While a module is loaded, the variables it uses are registered: a name
// that is not is most likely misspelt. Before that, a host keeps the text for
// a later registration, and the name is no mistake.
void checkRegistered(const Arguments& args, std::string_view name) {
    if (!args.site.session.libraryOpen())
        return;
    // There are two ways to be unregistered: the world has no such name, or it has one that a
    // script set and no module has registered.
    const sim::CVar* cvar = args.world().findCvar(name);
    if (cvar != nullptr && cvar->registered)
        return;
    // Only registered names are offered, so a name misspelt in an earlier set is never suggested
    // for a later one. The inner lookup is not tested for null, as each name has just come from
    // the same world's list.
    std::vector<std::string> registered;
    for (const std::string& known : args.world().cvarNames()) {
        if (args.world().findCvar(known)->registered)
            registered.push_back(known);
    }
    std::string text = "the module registered no variable " + displayName(name);
    // A suggestion needs the edits to be at most a quarter of the longer name. nimbrel_boost_rang
    // lacks one of the 19 characters of nimbrel_boost_range, and 1 * 4 is within 19, so the full
    // name is offered.
    if (const std::optional<std::string> close = closestName(name, registered))
        text += "; did you mean " + displayName(*close) + "?";
    // A warning and no more: set still sets the variable, and expect cvar still goes on to compare
    // it.
    args.warn(text);
}

void set(const Arguments& args) {
    // No upper limit, as every word of the text counts as an argument. One word is enough, because
    // the text may be empty.
    args.expectCount(1, std::string_view::npos);
    std::string text = args.text();
    const std::string name(args[0]);
    checkRegistered(args, name);
    // The label is made before the call below moves the text away.
    const std::string label = name + " " + quote(text, 24);
    args.world().setCvar(name, std::move(text));
    // Marked once the plug-in has read the text, so that the timeline marks
    // one that it did not take, as show and --events say. (A change callback
    // that ends the script leaves it unmarked; the picture's stop names it.)
    const bool refused =
        name == rangeVariable && rangeVariableTextRefused(watchContext(args.site.session));
    args.mark(refused ? label + " not read" : label);
}

// Advances the clock by a duration, not to a time. The end is worked out and checked before
// anything runs, so a run that is refused leaves the clock where it was.
void run(const Arguments& args) {
    args.expectCount(1, 1);
    const sim::Micros duration = parseSeconds(args[0]);
    // Compared with what is left rather than by adding first, so the sum below cannot pass the
    // limit. A duration that exactly fills what is left is taken.
    if (duration > clockLimit - args.world().now()) {
        throw ScriptError("the clock would pass its limit of " +
                          std::to_string(clockLimit / 1'000'000) + " seconds");
    }
    const sim::Micros start = args.world().now();
    const sim::Micros wanted = start + duration;
    RunProgress progress(args.site.progressTerminal, start, wanted);
    // Asked once an instant, this costs no system call: the interrupt is a
    // flag that its signal sets, and the pace reads the clock once a bunch.
    const bool whole = args.world().advanceWhile(duration, [&] {
        // Returning false stops the advance and makes advanceWhile return false, which becomes
        // RunInterrupted below. The interrupt is looked at before the progress is shown.
        if (InterruptCatcher::requested())
            return false;
        progress.reached(args.world().now());
        return true;
    });
    // The clock stays at the instant it had reached, and the exception gives that instant and the
    // one that was wanted.
    if (!whole)
        throw RunInterrupted(args.world().now(), wanted);
}

// Only a count of 1 takes the singular, so none reads "0 pending timers".
std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Declared ahead for the handler's type, which names the row that in turn holds such a handler.
struct Subcommand;
using SubcommandHandler = void (*)(const Arguments&, const Subcommand&);

// A command's own command, named by its first argument, as in expect cvar.
struct Subcommand {
    std::string_view name;
    std::string_view usage;
    SubcommandHandler handler;
    std::size_t textFrom = noText;  // as for a command
};

// The expectations call this themselves, each with its own usage, so that a wrong expect timers
// does not print the usage of the other three.
[[noreturn]] void usageError(std::string_view usage) {
    throw ScriptError("usage: " + std::string(usage));
}

// Holds only if every listed car is in the wanted state; the first one that is not ends the check.
// A half hidden car equals neither wanted state, so it fails both hidden and shown.
void expectFlags(const Arguments& args, const Subcommand& expectation, Seen wanted) {
    if (args.count() < 2)
        usageError(expectation.usage);
    // Every index is read before any car is checked. A bad index is therefore reported as the
    // script's error even when a car named before it would fail the expectation.
    std::vector<int> indexes;
    // Argument 0 is the expectation's own name, so the cars start at 1.
    for (std::size_t argument = 1; argument < args.count(); ++argument) {
        indexes.push_back(args.carIndex(argument));
    }
    for (const int index : indexes) {
        const sim::Car& car = args.world().car(index);
        const Seen seen = seenOf(car.hidden2, car.hiddenSelf);
        if (seen == wanted)
            continue;
        const std::string name = std::to_string(index);
        // Which flag is set is the module's business; `show` gives both.
        throw ExpectationFailure(
            "expected car " + name + " " + std::string(expectation.name) + ", got " +
            std::string(seenText(seen)) +
            (seen == Seen::HalfHidden
                 ? ", one of its two hidden flags set (show car " + name + " gives them)"
                 : ""));
    }
}

void expectHidden(const Arguments& args, const Subcommand& expectation) {
    expectFlags(args, expectation, Seen::Hidden);
}

void expectShown(const Arguments& args, const Subcommand& expectation) {
    expectFlags(args, expectation, Seen::Shown);
}

// Far more timers than a module would ever leave pending.
constexpr std::int64_t mostTimersExpected = 1'000'000;

void expectTimers(const Arguments& args, const Subcommand& expectation) {
    if (args.count() != 2)
        usageError(expectation.usage);
    // The cast to unsigned is exact, as the parser is given 0 as its lower bound, and it lets the
    // number be compared with the world's count.
    const auto expected = static_cast<std::uint64_t>(
        parseWholeNumber(args[1], "the number of timers", 0, mostTimersExpected));
    const std::uint64_t pending = args.world().pendingTimers();
    if (pending != expected) {
        // Only the expected number carries the noun: with 3 pending where 1 was expected, it reads
        // "expected 1 pending timer, got 3".
        throw ExpectationFailure("expected " + plural(expected, "pending timer", "pending timers") +
                                 ", got " + std::to_string(pending));
    }
}

void expectCvar(const Arguments& args, const Subcommand& expectation) {
    // Two arguments are enough, cvar and NAME. Without a TEXT the variable is compared with an
    // empty text.
    if (args.count() < 2)
        usageError(expectation.usage);
    // The row's textFrom is 3, counting expect, cvar and NAME, so the text starts after NAME.
    const std::string text = args.text();
    // Comes before the checks, so a misspelt name gets its suggestion on standard error before the
    // failure is thrown.
    checkRegistered(args, args[1]);
    const sim::CVar* cvar = args.world().findCvar(args[1]);
    const std::string expected = "expected " + displayName(args[1]) + " " + quote(text);
    if (cvar == nullptr)
        throw ExpectationFailure(expected + ", got no such variable");
    // A text the script set before any module registered the variable
    // proves nothing of the module's.
    if (cvar->value != text || !cvar->registered) {
        // The texts may well be equal here, when only the registration is lacking. The ending then
        // is what tells the two sides of the message apart.
        throw ExpectationFailure(
            expected + ", got " + quote(cvar->value) +
            (cvar->registered ? "" : " in a variable that no module registered"));
    }
}

// What expect checks, by its first argument; expect's usage is theirs.
constexpr std::array expectations{
    Subcommand{"hidden", "expect hidden I ...", expectHidden},
    Subcommand{"shown", "expect shown I ...", expectShown},
    Subcommand{"timers", "expect timers N", expectTimers},
    Subcommand{"cvar", "expect cvar NAME TEXT", expectCvar, 3},
};

// Joined at compile time from the rows above, so a new expectation shows up in the usage and in
// help expect without another edit.
constexpr BuiltText<> expectUsage = joined<BuiltText<>>(
    "", expectations, [](const Subcommand& row) { return row.usage; }, ", ", ", or ");

// Only asks for the expectation's name. The handler it picks checks the rest of the count, since
// each one takes a different number of arguments.
void expect(const Arguments& args) {
    args.expectCount(1, std::string_view::npos);
    const Subcommand& expectation = expectations[choose("expectation", args[0], expectations)];
    expectation.handler(args, expectation);
}

// The cars that `show car I` or `show cars I-J` names: one car, or a range
// of them, both ends in it.
std::pair<int, int> carsToShow(const Arguments& args) {
    // Called for its check alone; the position it gives is dropped. Either word therefore takes
    // either form, and show car 2-5 prints four cars.
    choose("thing to show", args[0], {"car", "cars"});
    const std::string_view word = args[1];
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos) {
        const int car = args.carIndex(1);
        return {car, car};
    }
    // A dash at either end leaves one side empty, as in 5- or -5. It is refused here, with the
    // form to use, before the empty part is read as a number.
    if (dash == 0 || dash + 1 == word.size())
        throw ScriptError("a range of cars reads I-J, as in 10-19, not " + quote(word, 40));
    // Both ends must be cars that the event has, and this is settled before their order is looked
    // at.
    const int first = args.carIndexOf(word.substr(0, dash));
    const int last = args.carIndexOf(word.substr(dash + 1));
    // The message turns the two ends round to give a range that works: 19-10 is answered with
    // 10-19. Equal ends are fine and name one car.
    if (first > last) {
        throw ScriptError("a range of cars goes from the lower number to the higher, as in " +
                          std::to_string(last) + "-" + std::to_string(first) + ", not " +
                          quote(word, 40));
    }
    return {first, last};
}

void show(const Arguments& args) {
    args.expectCount(0, 2);
    if (args.count() == 0) {
        args.site.out << describeSession(args.site.session, args.site.where, args.site.caption);
        return;
    }
    // The check above lets a single argument through, as it only bounds the count. Past the bare
    // show, exactly two are needed, so show car alone gets the usage.
    args.expectCount(2, 2);
    const auto [first, last] = carsToShow(args);
    args.site.out << describeCars(args.site.session, args.site.where, args.site.caption, first,
                                  last);
}

void quit(const Arguments& args) {
    args.expectCount(0, 0);
    // Unloads nothing itself: it sets the flag in the site and returns like any other command. The
    // rows quit and exit share it.
    args.site.ended = true;
}

// Declared ahead because the table below names it, while its body reads the table.
void help(const Arguments& args);

using Handler = void (*)(const Arguments&);

// One command of the language. Running a line, the help texts and the suggestions for a misspelt
// name all read these rows, so a new command needs its handler and one row. Where a row has
// sub-commands, the one that the line names decides textFrom in place of the row's own.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;      // for the list of commands
    std::string_view description;  // for `help NAME`, after the usage
    std::string_view example;
    Handler handler;
    // The word from which the rest of the line is a text; a '#' before it
    // starts no comment but is refused.
    std::size_t textFrom = noText;
    // The rows of its sub-commands, which say where their text starts.
    std::span<const Subcommand> subcommands = {};
};

// The escapes come from their table.
constexpr auto setDescription = [] {
    BuiltText<320> text;
    text +=
        "TEXT is the rest of the line after the space that follows NAME; it may be\n"
        "empty, hold '#', and use the escapes ";
    // Put in from the list itself, so the help names the escapes without a second copy to keep in
    // step.
    text += escapeList;
    text +=
        ".\n"
        "A range text that the plug-in does not take leaves its range as it was;\n"
        "show, --events and the timeline say that it was not read.";
    return text;
}();

constexpr std::string_view endsTheSession =
    "Ends the session, or the script, as the end of its input does: the host\n"
    "unloads the module. quit and exit are the same.";

// help lists the commands in this order. The rows hold views, so the texts put together above are
// named constants: a view into a temporary would be left pointing at nothing.
constexpr Command commands[] = {
    {"load", "load [PATH]", "load the module",
     "Loads the module file as the game's host does, and starts the plug-in in it:\n"
     "the host checks that the file is a plug-in it can run, creates the plug-in\n"
     "and calls its onLoad. PATH overrides --module.",
     "load", load},
    {"release", "release", "let the plug-in go, the module staying loaded",
     "The host stops the plug-in and lets it go (onUnload, then deleteMe). The\n"
     "module stays loaded, and the timers and change callbacks it left with the\n"
     "host still run.",
     "release", release},
    {"unload", "unload", "unload the module",
     "release if not done yet, then drops the timers and change callbacks that the\n"
     "module left with the host, and closes the module file.",
     "unload", unload},
    {"match", matchUsage.view(), "the kind of game running",
     "Which kind of game is running; none is no game.", "match offline", match},
    {"event", "event present|none", "whether the game has an event",
     "The event is the match the cars play in. With none, the plug-in finds no\n"
     "cars (the SDK gives it a null server).",
     "event none", event},
    {"cars", "cars N", "the number of cars",
     "The event has N cars (0 to 1000), numbered from 0, each present, shown, and\n"
     "with an empty boost tank.",
     "cars 4", cars},
    {"boost", "boost I FILL, or boost I none", "a car's boost fill",
     "Car I's fill as a fraction of a full tank, as the SDK has it: 1 is a full\n"
     "tank, 0.85 is 85 %. A decimal number (0.5, -0.25, 2e7), nan, inf or -inf;\n"
     "one above 1 is taken with a warning. none takes its boost component away,\n"
     "so that the plug-in finds no fill to read.",
     "boost 0 0.8", boost},
    {"car", "car I null, or car I present", "a null entry in the car list",
     "Element I of the car list is null, or the car again with its state kept.", "car 2 null", car},
    {"set", "set NAME TEXT", "set a console variable", setDescription.view(),
     "set nimbrel_boost_range (40,60)", set, 2},
    {"run", "run SECONDS", "advance the clock",
     "Runs the timers that fall due, in due order. SECONDS is a decimal number from\n"
     "0 to 100000 (2, 0.25). At the prompt, a run that works for long shows its\n"
     "progress, and Ctrl-C stops it between two instants; the session goes on\n"
     "(on Windows, Ctrl-C ends the program).",
     "run 0.1", run},
    {"expect", expectUsage.view(), "check the cars, the timers or a variable",
     "hidden and shown: each listed car is hidden, or shown, as show says (a car\n"
     "half hidden is neither); timers: N timers are pending; cvar: a module\n"
     "registered the variable and its text is TEXT, as in set.",
     "expect hidden 0 2", expect, noText, expectations},
    {"show", "show, show car I, or show cars I-J", "print the session, or some cars",
     "show prints the clock, the game, the plug-in's state and range, the pending\n"
     "timers, the console variables and every car; show car I and show cars I-J\n"
     "print only those cars, both ends of the range included.\n"
     "Each car's row gives its two flags, hidden2 and hiddenSelf, as the module\n"
     "set them through the SDK: the game hides a car only when both are 1, and\n"
     "shows it when both are 0. The last column says which: hidden, shown, or\n"
     "half hidden, when only one of the two is set.",
     "show cars 10-19", show},
    {"help", "help [COMMAND]", "list the commands, or tell of one",
     "Without COMMAND, lists every command; with it, its usage and an example.", "help boost",
     help},
    {"quit", "quit", "end the session, as Ctrl-D does", endsTheSession, "quit", quit},
    {"exit", "exit", "end the session, as quit does", endsTheSession, "exit", quit},
};

// Names the command that `name` most likely misspells, or else every command.
[[noreturn]] void unknownCommand(std::string_view name) {
    const std::string unknown = "unknown command " + quote(name, 40);
    // The limit of a quarter is strict on short names. laod is one swap from load, and 1 * 4 is
    // within 4, so load is offered; rnu is one swap from run, but 4 is more than 3, so the whole
    // list is printed instead.
    if (const std::optional<std::string> close = closestName(name, commandNames()))
        throw ScriptError(unknown + "; did you mean " + *close + "?");
    throw ScriptError(unknown + "; the commands are " +
                      joined<std::string>("", commands, byName, ", ", ", "));
}

void Arguments::expectCount(std::size_t minimum, std::size_t maximum) const {
    // The usage is the whole command's, so expect without arguments lists the forms of all its
    // expectations.
    if (count() < minimum || count() > maximum)
        usageError(command.usage);
}

void help(const Arguments& args) {
    args.expectCount(0, 1);
    std::string text;
    if (args.count() == 0) {
        TextTable list;
        for (const Command& command : commands)
            list.addRow({"  " + std::string(command.name), std::string(command.summary)});
        text = "Commands, one a line (help COMMAND tells more):\n" + list.render() +
               "A line whose first word starts with # is a comment. The lines that\n"
               "--events and --trace print start with the clock, in seconds.\n"
               "At the prompt, Up and Down recall earlier lines, Ctrl-C clears the line\n"
               "or stops a run, and Ctrl-D, quit or exit ends the session. A mistake is\n"
               "reported, and the session goes on. All of it: docs/scripts.md.\n";
    } else {
        const Command* command = findRow(commands, args[0]);
        // unknownCommand does not return, so the row is there for the lines below. help with a
        // misspelt name thus answers just as the misspelt command itself would.
        if (command == nullptr)
            unknownCommand(args[0]);
        text = "usage: " + std::string(command->usage) + "\n" + std::string(command->description) +
               "\nexample: " + std::string(command->example) + "\n";
    }
    args.site.out << text;
}

// Where the words of a text begin, as the command's row says, or its
// sub-command's; noText for none.
std::size_t textFrom(const Command& command, const std::vector<Word>& words) {
    // A line such as expect alone names no sub-command, so the command's own value stands, which
    // for expect is noText.
    if (command.subcommands.empty() || words.size() < 2)
        return command.textFrom;
    const Subcommand* subcommand = findRow(command.subcommands, words[1].text);
    // An unknown sub-command has no text, so a '#' anywhere after it is refused first; without
    // one, the command's handler gets to refuse the name.
    return subcommand != nullptr ? subcommand->textFrom : noText;
}

}  // namespace

std::vector<std::string> commandNames() {
    return namesOf(commands);
}

std::vector<std::string> expectationNames() {
    return namesOf(expectations);
}

// Both times are positions of the clock, not lengths. A run of 3 seconds begun at 2 and stopped at
// 4 is told as 4 of 5.
RunInterrupted::RunInterrupted(sim::Micros reached, sim::Micros wanted)
    : std::runtime_error("run interrupted at " + sim::secondsText(reached) + " of " +
                         sim::secondsText(wanted)) {}

// Runs one line that has been split into words, of which there must be at least one. The words and
// the line belong together, since a text is cut from the line by the place of the word before it.
// A failure leaves as an exception from here or from the handler.
void runCommand(CommandSite& site, std::string_view line, const std::vector<Word>& words) {
    const Command* command = findRow(commands, words.front().text);
    if (command == nullptr)
        unknownCommand(words.front().text);
    const std::size_t from = textFrom(*command, words);
    // Looks only at the words before the text. In set NAME #x, from is 2 and the '#' is kept as
    // text. In run 2 #wait, from is noText, the smaller bound is the 3 words, and #wait is
    // refused. Taking the smaller also keeps the index inside the words when a text is empty.
    for (std::size_t index = 1; index < std::min(from, words.size()); ++index) {
        // Only a '#' that starts a word counts; one inside a word is left for the handler to
        // judge.
        if (words[index].text.starts_with('#')) {
            throw ScriptError(quote(words[index].text, 40) +
                              " after a command is no comment: comments are whole lines");
        }
    }
    // The Arguments made here lasts until the handler returns, which is as long as its references
    // are needed.
    command->handler(Arguments{site, *command, line, words, from});
}

}  // namespace nimbrel_sim
