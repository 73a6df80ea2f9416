/*
 * Runs one script line that is already split into words: the first word picks a handler from a
 * table, and the handler checks its arguments before it acts on the host, its world or the output.
 * A line that cannot be carried out as written throws ScriptError, while a well-formed expect that
 * does not hold throws ExpectationFailure, so a caller can tell the two apart. When a timeline is
 * being recorded, handlers also tell it what happened and which cars to read again.
 */
#include "commands.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "host.h"
#include "script_errors.h"
#include "show.h"
#include "text_escapes.h"
#include "timeline_recorder.h"

namespace nimbrel_sim {

namespace {

// What a handler gets: the context, the raw line and its words, all held by reference, so it must
// not outlive the call to runCommand that builds it.
struct Arguments {
    CommandContext& context;
    std::string_view line;
    const std::vector<Word>& words;

    // The command's own name is words[0] and is not counted, so words must hold at least one entry
    // or this subtraction wraps round.
    std::size_t count() const { return words.size() - 1; }
    // Index 0 is the first argument, one place off from words: args[0] is words[1].text. The index
    // is not checked, so handlers test count() first.
    std::string_view operator[](std::size_t index) const { return words[index + 1].text; }
    sim::World& world() const { return context.host.world(); }

    void expectCount(std::size_t minimum, std::size_t maximum, std::string_view usage) const {
        if (count() < minimum || count() > maximum) {
            throw ScriptError("usage: " + std::string(usage));
        }
    }
    // Handlers other than set call this after the host or world has done its part, so a command
    // that throws leaves no mark.
    void mark(std::string label) const {
        if (context.timeline != nullptr)
            context.timeline->mark(world().now(), std::move(label));
    }
    // The timeline reads again only the cars a command says it changed.
    void changed(int car) const {
        if (context.timeline != nullptr)
            context.timeline->carChanged(car);
    }
    int carIndex(std::size_t argument) const {
        // The whole 64-bit range is let through here so that -1 or a huge number gets the message
        // below, which says what cars exist, instead of a parsing error. With three cars, index 3
        // gives "there is no car 3: the event has cars 0 to 2".
        const std::int64_t index =
            parseInteger((*this)[argument], "a car index", std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
        const int cars = world().carCount();
        if (index < 0 || index >= cars) {
            throw ScriptError(
                "there is no car " + std::to_string(index) + ": the event has " +
                (cars == 0 ? std::string("no cars") : "cars 0 to " + std::to_string(cars - 1)));
        }
        // The index is below an int count and not negative by now, so the narrowing loses nothing.
        return static_cast<int>(index);
    }
};

void load(const Arguments& args) {
    args.expectCount(0, 1, "load [PATH]");
    std::optional<std::filesystem::path> path;
    if (args.count() == 1)
        path = std::filesystem::path(std::string(args[0]));
    // With no argument the optional stays empty, which leaves the choice of file to the host.
    args.context.host.load(path);
    args.mark("load");
}

void release(const Arguments& args) {
    args.expectCount(0, 0, "release");
    args.context.host.release();
    args.mark("release");
}

void unload(const Arguments& args) {
    args.expectCount(0, 0, "unload");
    args.context.host.unload();
    args.mark("unload");
}

void match(const Arguments& args) {
    constexpr std::string_view usage = "match none|offline|online|freeplay|training";
    args.expectCount(1, 1, usage);
    // The accepted words come from gameKindName, but the usage text is a separate literal: a new
    // kind must be added both there and to this list.
    for (const sim::GameKind kind :
         {sim::GameKind::None, sim::GameKind::OfflineMatch, sim::GameKind::OnlineMatch,
          sim::GameKind::Freeplay, sim::GameKind::CustomTraining}) {
        if (args[0] == sim::gameKindName(kind)) {
            args.world().setGameKind(kind);
            args.mark("match " + std::string(args[0]));
            return;
        }
    }
    throw ScriptError("usage: " + std::string(usage));
}

void event(const Arguments& args) {
    constexpr std::string_view usage = "event present|none";
    args.expectCount(1, 1, usage);
    // Both words are checked before the world is touched, since the comparison below would take
    // any other word for none.
    if (args[0] != "present" && args[0] != "none")
        throw ScriptError("usage: " + std::string(usage));
    args.world().setEventPresent(args[0] == "present");
    args.mark("event " + std::string(args[0]));
}

void cars(const Arguments& args) {
    args.expectCount(1, 1, "cars N");
    args.world().setCarCount(
        static_cast<int>(parseInteger(args[0], "the number of cars", 0, maximumCars)));
    // A new count concerns the whole set of cars, so the timeline is told that they were replaced,
    // not that a single one changed.
    if (args.context.timeline != nullptr)
        args.context.timeline->carsReplaced();
    args.mark("cars " + std::string(args[0]));
}

void boost(const Arguments& args) {
    args.expectCount(2, 2, "boost I FILL, or boost I none");
    const int index = args.carIndex(0);
    if (args[1] == "none") {
        args.world().removeBoost(index);
    } else {
        args.world().setBoostFill(index, parseFill(args[1]));
    }
    args.changed(index);
}

void car(const Arguments& args) {
    constexpr std::string_view usage = "car I null, or car I present";
    args.expectCount(2, 2, usage);
    const int index = args.carIndex(0);
    if (args[1] != "null" && args[1] != "present")
        throw ScriptError("usage: " + std::string(usage));
    args.world().car(index).present = args[1] == "present";
    args.changed(index);
}

void set(const Arguments& args) {
    if (args.count() < 1)
        throw ScriptError("usage: set NAME TEXT");
    // words[1] is the variable's name. The text is taken from the line after it, not put together
    // from the split words.
    std::string text = textAfter(args.line, args.words[1]);
    const std::string name(args[0]);
    // The mark has to come first because the next call moves text away. The label quotes the text
    // with a limit of 24, while the variable gets all of it.
    args.mark(name + " " + quote(text, 24));
    args.world().setCvar(name, std::move(text));
}

void run(const Arguments& args) {
    args.expectCount(1, 1, "run SECONDS");
    const sim::Micros duration = parseSeconds(args[0]);
    // Comparing with the time that is left avoids adding duration to the clock, a sum that could
    // overflow. With 5 seconds left, run 5 is accepted and run 6 is refused.
    if (duration > clockLimit - args.world().now()) {
        throw ScriptError("the clock would pass its limit of " +
                          std::to_string(clockLimit / 1'000'000) + " seconds");
    }
    args.world().advance(duration);
}

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Checks that each listed car has both hide flags equal to flag, 1 for hidden and 0 for shown. One
// flag set and the other clear satisfies neither.
void expectFlags(const Arguments& args, std::uint32_t flag) {
    const std::string_view state = flag == 1 ? "hidden" : "shown";
    if (args.count() < 2)
        throw ScriptError("usage: expect " + std::string(state) + " I ...");
    // Every index is resolved before any car is checked, so a bad one is reported as a script
    // error even when an earlier car would fail. Counting starts at 1 because argument 0 is the
    // word hidden or shown.
    std::vector<int> indexes;
    for (std::size_t argument = 1; argument < args.count(); ++argument) {
        indexes.push_back(args.carIndex(argument));
    }
    for (const int index : indexes) {
        const sim::Car& car = args.world().car(index);
        if (car.hidden2 != flag || car.hiddenSelf != flag) {
            throw ExpectationFailure("expected car " + std::to_string(index) + " " +
                                     std::string(state) + " (both flags " + std::to_string(flag) +
                                     "), got hidden2 " + std::to_string(car.hidden2) +
                                     " and hiddenSelf " + std::to_string(car.hiddenSelf));
        }
    }
}

void expect(const Arguments& args) {
    constexpr std::string_view usage =
        "expect hidden I ..., expect shown I ..., expect timers N, or expect cvar NAME TEXT";
    if (args.count() < 1)
        throw ScriptError("usage: " + std::string(usage));
    const std::string_view what = args[0];
    if (what == "hidden" || what == "shown")
        return expectFlags(args, what == "hidden" ? 1 : 0);
    if (what == "timers") {
        args.expectCount(2, 2, "expect timers N");
        // The lower bound of 0 makes the cast to unsigned exact.
        const auto expected = static_cast<std::uint64_t>(parseInteger(
            args[1], "the number of timers", 0, std::numeric_limits<std::int64_t>::max()));
        const std::uint64_t pending = args.world().pendingTimers();
        if (pending != expected) {
            throw ExpectationFailure("expected " +
                                     plural(expected, "pending timer", "pending timers") +
                                     ", got " + std::to_string(pending));
        }
        return;
    }
    if (what == "cvar") {
        if (args.count() < 2)
            throw ScriptError("usage: expect cvar NAME TEXT");
        // Here words[2] is the variable's name, as words[0] is expect and words[1] is cvar.
        const std::string text = textAfter(args.line, args.words[2]);
        const sim::CVar* cvar = args.world().findCvar(args[1]);
        const std::string expected = "expected " + displayName(args[1]) + " " + quote(text);
        // A variable that does not exist fails the expectation even when the expected text is
        // empty.
        if (cvar == nullptr)
            throw ExpectationFailure(expected + ", got no such variable");
        if (cvar->value != text)
            throw ExpectationFailure(expected + ", got " + quote(cvar->value));
        return;
    }
    throw ScriptError("usage: " + std::string(usage));
}

void show(const Arguments& args) {
    args.expectCount(0, 0, "show");
    args.context.out << describeSession(args.context.host, args.context.where,
                                        args.context.caption);
}

using Handler = void (*)(const Arguments&);
// Names are matched exactly, and their order here is the order in which the unknown command
// message lists them. A new command needs only a handler and an entry.
constexpr std::pair<std::string_view, Handler> commands[] = {
    {"load", load},   {"release", release}, {"unload", unload}, {"match", match},
    {"event", event}, {"cars", cars},       {"boost", boost},   {"car", car},
    {"set", set},     {"run", run},         {"expect", expect}, {"show", show},
};

}  // namespace

// The caller must skip blank lines, since words.front() needs at least one word. Whatever a
// handler throws passes straight through.
void runCommand(CommandContext& context, std::string_view line, const std::vector<Word>& words) {
    const Arguments args{context, line, words};
    for (const auto& [name, handler] : commands) {
        if (name == words.front().text)
            return handler(args);
    }
    std::string known;
    for (const auto& [name, handler] : commands) {
        known += known.empty() ? "" : ", ";
        known += name;
    }
    throw ScriptError("unknown command " + quote(words.front().text, 40) + "; the commands are " +
                      known);
}

}  // namespace nimbrel_sim
