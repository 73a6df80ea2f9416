// A nimbrel-sim session at the prompt forgives a mistake and goes on, but
// ends at a host fault, as a real host would, even when the module catches
// what the host throws at it. A script ends at its first failure.

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/interrupt_catcher.h"
#include "console/line_source.h"
#include "module_loader/module_library.h"
#include "script/errors.h"
#include "script/runner.h"
#include "timeline/svg.h"

using namespace nimbrel_sim;

namespace {

// Lines as a person would type them at the prompt, or as a script holds them.
class TypedLines final : public LineSource {
public:
    explicit TypedLines(std::vector<std::string> lines, bool interactive = true)
        : lines_(std::move(lines)), interactive_(interactive) {}

    std::optional<std::string> nextLine() override {
        if (read_ == lines_.size())
            return std::nullopt;
        return lines_[read_++];
    }
    bool interactive() const override { return interactive_; }

    std::size_t read() const { return read_; }

private:
    std::vector<std::string> lines_;
    bool interactive_;
    std::size_t read_ = 0;
};

// The same lines at the prompt and in a script: the status each ends with,
// and how many lines each read.
struct Mistake {
    const char* name;
    std::vector<std::string> lines;
    int promptStatus;
    std::size_t promptRead;
    int scriptStatus;
    std::size_t scriptRead;
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.name;
}

class Forgiven : public testing::TestWithParam<Mistake> {};

TEST_P(Forgiven, AtThePromptAndNotInAScript) {
    const Mistake& mistake = GetParam();
    for (const bool interactive : {true, false}) {
        TypedLines lines(mistake.lines, interactive);
        std::ostringstream out;
        std::ostringstream err;
        const ScriptOutcome outcome = runScript({"<stdin>", lines}, {}, out, err);
        EXPECT_EQ(outcome.status, interactive ? mistake.promptStatus : mistake.scriptStatus)
            << (interactive ? "at the prompt: " : "in a script: ") << err.str();
        EXPECT_EQ(lines.read(), interactive ? mistake.promptRead : mistake.scriptRead)
            << (interactive ? "at the prompt" : "in a script");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Forgiven,
    testing::Values(
        Mistake{"RejectedLine", {"bost 0 0.5", "cars 1", "show"}, 0, 3, rejected, 1},
        Mistake{"FalseExpect", {"cars 1", "expect hidden 0", "show"}, 0, 3, expectationFailed, 2},
        Mistake{"RefusedLoad", {"load no-such-module", "show"}, 0, 2, rejected, 1},
        Mistake{"EveryKindThenQuit",
                {"bost", "expect timers 1", "load no-such-module", "quit", "show"},
                0,
                4,
                rejected,
                1},
        Mistake{"Quit", {"cars 1", "quit", "show"}, 0, 2, ranToTheEnd, 2},
        Mistake{"Exit", {"exit", "show"}, 0, 1, ranToTheEnd, 1},
        Mistake{"QuitWithAnArgument", {"quit now", "show"}, 0, 2, rejected, 1}),
    [](const testing::TestParamInfo<Mistake>& info) { return info.param.name; });

TEST(PromptSession, EndsAtAHostFaultThatTheModuleSwallowed) {
    // 3.1 s after it loads, the module hides every car, the null one too, and
    // catches the fault (scenarios/modules/null_car_module.cpp).
    TypedLines lines({"match offline", "cars 2", "car 1 null", "load", "run 5", "show", "load"});
    RunSettings settings;
    settings.module = module_loader::programDirectory() / NIMBREL_SWALLOWING_MODULE_FILE_NAME;
    std::ostringstream out;
    std::ostringstream err;

    const ScriptOutcome outcome = runScript({"<stdin>", lines}, settings, out, err);

    EXPECT_EQ(outcome.status, rejected);
    EXPECT_EQ(err.str(), "<stdin>:5: 3.1 s: the module called SetHidden2 on a null car\n");
    EXPECT_EQ(lines.read(), 5u) << "the session read on past the fault";
    EXPECT_EQ(out.str(), "");
}

// A host fault in the middle of a pass ends the script there: --events says
// nothing more, but the timeline shows the state the fault left, dated to
// its instant: car 0 with the one flag that the module's pass set on it
// before it reached the null car (scenarios/modules/null_car_module.cpp).
TEST(ScriptSession, TheTimelineEndsInTheStateThatAHostFaultLeft) {
    TypedLines lines({"match offline", "cars 2", "car 1 null", "load", "run 5"}, false);
    RunSettings settings;
    settings.module = module_loader::programDirectory() / NIMBREL_CARELESS_MODULE_FILE_NAME;
    settings.events = true;
    settings.recordTimeline = true;
    std::ostringstream out;
    std::ostringstream err;

    const ScriptOutcome outcome = runScript({"null_car.nsim", lines}, settings, out, err);

    EXPECT_EQ(outcome.status, rejected);
    EXPECT_EQ(out.str().find("car 0"), std::string::npos) << out.str();
    ASSERT_TRUE(outcome.timeline);
    ASSERT_EQ(outcome.timeline->cars.size(), 2u);
    const CarSample& last = outcome.timeline->cars[0].back();
    EXPECT_EQ(last.at, 3'100'000);
    ASSERT_TRUE(last.state);
    EXPECT_EQ(last.state->hidden2, 1u);
    EXPECT_EQ(last.state->hiddenSelf, 0u);
    EXPECT_EQ(outcome.timeline->end, 3'100'000);
}

// A script that stops before its end records where and why, for the
// picture; one that runs to its end, or to quit, and a mistake forgiven at
// the prompt, record none.
struct Stopping {
    const char* name;
    std::vector<std::string> lines;
    bool interactive;
    const char* module;  // a file beside the program; null for the plug-in
    std::optional<ScriptStop> stop;
};

void PrintTo(const Stopping& stopping, std::ostream* out) {
    *out << stopping.name;
}

// Plays `lines` with the timeline recorded, against the module file of that
// name beside the program, or the plug-in; into standard output that has
// failed already, when asked.
ScriptOutcome playRecorded(TypedLines& lines, const char* module = nullptr,
                           bool outputFailed = false) {
    RunSettings settings;
    settings.module = module != nullptr ? module_loader::programDirectory() / module
                                        : module_loader::defaultModulePath();
    settings.recordTimeline = true;
    std::ostringstream out;
    if (outputFailed)
        out.setstate(std::ios::badbit);
    std::ostringstream err;
    return runScript({"stops.nsim", lines}, settings, out, err);
}

class StoppedScript : public testing::TestWithParam<Stopping> {};

TEST_P(StoppedScript, RecordsWhereAndWhyForThePicture) {
    const Stopping& stopping = GetParam();
    TypedLines lines(stopping.lines, stopping.interactive);

    const ScriptOutcome outcome = playRecorded(lines, stopping.module);

    ASSERT_TRUE(outcome.timeline);
    const std::optional<ScriptStop>& stop = outcome.timeline->stop;
    ASSERT_EQ(stop.has_value(), stopping.stop.has_value());
    if (!stop)
        return;
    EXPECT_EQ(stop->at, stopping.stop->at);
    EXPECT_EQ(stop->where, stopping.stop->where);
    EXPECT_EQ(stop->reason, stopping.stop->reason);
}

const std::vector<std::string> nullCarMatch = {"match offline", "cars 2", "car 1 null", "load",
                                               "run 5"};
const std::string nullCar = "the module called SetHidden2 on a null car";

INSTANTIATE_TEST_SUITE_P(
    Sessions, StoppedScript,
    testing::Values(
        Stopping{"FalseExpect",
                 {"match offline", "cars 1", "boost 0 0.9", "load", "expect shown 0", "show"},
                 false,
                 nullptr,
                 ScriptStop{0, "at line 5", "expected car 0 shown, got hidden"}},
        Stopping{
            "RejectedLine",
            {"cars 1", "run 1", "bost 0 0.5", "run 1"},
            false,
            nullptr,
            ScriptStop{1'000'000, "at line 3", "unknown command \"bost\"; did you mean boost?"}},
        Stopping{"HostFault", nullCarMatch, false, NIMBREL_CARELESS_MODULE_FILE_NAME,
                 ScriptStop{3'100'000, "at line 5", nullCar}},
        Stopping{"HostFaultAtThePrompt", nullCarMatch, true, NIMBREL_SWALLOWING_MODULE_FILE_NAME,
                 ScriptStop{3'100'000, "at line 5", nullCar}},
        Stopping{"HostFaultAtTheEnd", nullCarMatch, false, NIMBREL_AT_UNLOAD_MODULE_FILE_NAME,
                 ScriptStop{5'000'000, "at the end of the script", nullCar}},
        Stopping{"MistakeAtThePrompt", {"bost", "run 1"}, true, nullptr, std::nullopt},
        Stopping{"RanToItsEnd", {"cars 1", "run 1"}, false, nullptr, std::nullopt},
        Stopping{"Quit", {"run 1", "quit", "bost"}, false, nullptr, std::nullopt}),
    [](const testing::TestParamInfo<Stopping>& info) { return info.param.name; });

// Standard output that can no longer be written ends the script, as its
// caller then says; the picture says where.
TEST(StoppedScript, WhereStandardOutputFailed) {
    TypedLines lines({"cars 1", "run 1"}, false);

    const ScriptOutcome outcome = playRecorded(lines, nullptr, true);

    ASSERT_TRUE(outcome.timeline && outcome.timeline->stop);
    EXPECT_EQ(outcome.timeline->stop->where, "before its first line");
    EXPECT_EQ(outcome.timeline->stop->reason, "standard output could not be written");
}

#if !defined(_WIN32)
// An interrupt that comes between two lines of a script stops it there, as
// its caller then ends the program by the signal; the picture says where.
TEST(StoppedScript, WhereAnInterruptCame) {
    const InterruptCatcher interrupts;
    ASSERT_EQ(std::raise(SIGINT), 0);
    TypedLines lines({"cars 1", "run 1"}, false);

    const ScriptOutcome outcome = playRecorded(lines);
    // Answered, so that no later test finds it.
    InterruptCatcher::forget();

    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(lines.read(), 0u);
    ASSERT_TRUE(outcome.timeline && outcome.timeline->stop);
    EXPECT_EQ(outcome.timeline->stop->where, "before its first line");
    EXPECT_EQ(outcome.timeline->stop->reason, "interrupted");
}
#endif

// The picture of a stopped script says so under its title, in full, and at
// the instant it stopped, with the script's line.
TEST(StoppedScript, ThePictureSaysWhereAndWhy) {
    TypedLines lines(
        {"match offline", "cars 1", "boost 0 0.9", "load", "run 2.5", "expect shown 0"}, false);
    const ScriptOutcome outcome = playRecorded(lines);
    ASSERT_TRUE(outcome.timeline);

    const std::string picture = renderTimelineSvg({*outcome.timeline});
    EXPECT_NE(picture.find(">The script stopped at line 6, at 2.5 s: expected car 0 shown, got "
                           "hidden<title>"),
              std::string::npos)
        << picture;
    EXPECT_NE(picture.find(">stopped at line 6<title>stopped at line 6 at 2.5 s: expected car 0 "
                           "shown, got hidden</title>"),
              std::string::npos)
        << picture;
    EXPECT_NE(picture.find(">where the script stopped (why: above)<"), std::string::npos);
}

}  // namespace
