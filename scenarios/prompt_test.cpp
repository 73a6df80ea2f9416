// nimbrel-sim at a terminal, as a person sees it: the program runs on a
// pseudo-terminal, and the test types keys and reads the screen.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// A bound on every wait, so that a program that never prompts fails the test
// instead of hanging it; no run comes near it.
constexpr std::chrono::seconds patience{30};

class TerminalSession {
public:
    // Starts nimbrel-sim on a fresh pseudo-terminal; with `outputFile`, its
    // standard output goes there instead, as with `nimbrel-sim > FILE`.
    explicit TerminalSession(std::optional<std::filesystem::path> outputFile = std::nullopt)
        : outputFile_(std::move(outputFile)) {
        // No ~/.editrc of the person running the tests changes the keys.
        const std::filesystem::path home = std::filesystem::temp_directory_path();
        child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            if (outputFile_) {
                const int output = open(outputFile_->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
                    _exit(126);
            }
            setenv("TERM", "xterm", 1);
            setenv("HOME", home.c_str(), 1);
            unsetenv("EDITRC");
            execl(NIMBREL_SIM_PROGRAM, NIMBREL_SIM_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_GT(child_, 0) << "forkpty failed";
    }

    ~TerminalSession() {
        if (child_ > 0 && !status_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (terminal_ >= 0)
            close(terminal_);
    }

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Types at the prompt once the line editor has the terminal. The prompt
    // shows before the editor takes the terminal out of line mode; a key
    // typed in between reaches the terminal's own line discipline, where
    // Ctrl-C interrupts the program.
    void type(std::string_view keys) {
        ASSERT_TRUE(editing()) << "the terminal never left line mode";
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Waits until `text` shows on the terminal after what earlier waits
    // found, and moves past it. Keys must wait for the prompt: typed before
    // it, the terminal reads them as a plain terminal would.
    ::testing::AssertionResult shows(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            const std::size_t found = screen_.find(text, seen_);
            if (found != std::string::npos) {
                seen_ = found + text.size();
                return ::testing::AssertionSuccess();
            }
            if (!readSome(deadline)) {
                return ::testing::AssertionFailure()
                       << "the terminal never showed \"" << text << "\"; it shows:\n"
                       << screen_.substr(seen_);
            }
        }
    }

    bool everShowed(std::string_view text) const { return screen_.find(text) != std::string::npos; }

    // The exit status once the program ends; nothing if it does not end in
    // time or ends by a signal.
    std::optional<int> exitStatus() {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!status_) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                status_ = status;
                break;
            }
            // Read on, so that the program never waits for room on the
            // terminal.
            if (!readSome(deadline) && std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
        }
        while (readSome(std::chrono::steady_clock::now())) {
        }
        if (!WIFEXITED(*status_))
            return std::nullopt;
        return WEXITSTATUS(*status_);
    }

    std::string redirectedOutput() const {
        std::ifstream file(*outputFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    const std::string& screen() const { return screen_; }

private:
    // Whether the program's side of the terminal left line mode in time; a
    // pseudo-terminal's master reads the modes its other side has set.
    bool editing() const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        termios modes{};
        while (tcgetattr(terminal_, &modes) == 0 && (modes.c_lflag & ICANON) != 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            usleep(1000);
        }
        return (modes.c_lflag & ICANON) == 0;
    }

    // Whether more of the screen arrived before `deadline`.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{terminal_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = read(terminal_, buffer, sizeof buffer);
        if (got <= 0) {
            // The program closed the terminal: wait for it to end.
            if (std::chrono::steady_clock::now() < deadline)
                usleep(1000);
            return false;
        }
        screen_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    std::optional<std::filesystem::path> outputFile_;
    int terminal_ = -1;
    pid_t child_ = -1;
    std::optional<int> status_;
    std::string screen_;
    std::size_t seen_ = 0;
};

constexpr std::string_view prompt = "nimbrel-sim> ";

TEST(Prompt, ShowsOnTheTerminalAndNotInRedirectedOutput) {
    const std::filesystem::path output =
        std::filesystem::path(testing::TempDir()) /
        ("prompt_test_output." + std::to_string(getpid()) + ".txt");
    TerminalSession session(output);
    ASSERT_TRUE(session.shows(prompt));
    session.type("cars 1\r");
    ASSERT_TRUE(session.shows(prompt));
    session.type("show\r");
    ASSERT_TRUE(session.shows(prompt));
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), 0);

    const std::string written = session.redirectedOutput();
    EXPECT_NE(written.find("-- <stdin>:2 at 0.000000 s --"), std::string::npos) << written;
    EXPECT_EQ(written.find("nimbrel-sim>"), std::string::npos) << written;
    EXPECT_FALSE(session.everShowed("-- <stdin>:2")) << session.screen();
    std::filesystem::remove(output);
}

TEST(Prompt, EditsTheLineAndRecallsEarlierOnesWithUp) {
    TerminalSession session;
    ASSERT_TRUE(session.shows(prompt));
    session.type("expect timers 7\r");
    ASSERT_TRUE(session.shows("<stdin>:1: expected 7 pending timers, got 0"));
    ASSERT_TRUE(session.shows(prompt));
    // Up brings the line back; run again, it fails again, as line 2.
    session.type("\x1b[A");
    ASSERT_TRUE(session.shows("expect timers 7"));
    session.type("\r");
    ASSERT_TRUE(session.shows("<stdin>:2: expected 7 pending timers, got 0"));
    ASSERT_TRUE(session.shows(prompt));
    // Ctrl-A goes to the start of the line, where the missing letter goes in.
    session.type("how");
    ASSERT_TRUE(session.shows("how"));
    session.type("\x01s\r");
    ASSERT_TRUE(session.shows("-- <stdin>:3 at 0.000000 s --"));
    ASSERT_TRUE(session.shows(prompt));
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), 1);
}

TEST(Prompt, CtrlCDropsTheLineAndTheSessionGoesOn) {
    TerminalSession session;
    ASSERT_TRUE(session.shows(prompt));
    session.type("bogus words");
    ASSERT_TRUE(session.shows("bogus words"));
    session.type("\x03");
    ASSERT_TRUE(session.shows("^C"));
    ASSERT_TRUE(session.shows(prompt));
    session.type("show\r");
    // The dropped line was never a line of the session.
    ASSERT_TRUE(session.shows("-- <stdin>:1 at 0.000000 s --"));
    ASSERT_TRUE(session.shows(prompt));
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), 0);
    EXPECT_FALSE(session.everShowed("unknown command")) << session.screen();
}

TEST(Prompt, HelpListsTheCommandsAndTellsOfOne) {
    TerminalSession session;
    ASSERT_TRUE(session.shows(prompt));
    session.type("help\r");
    ASSERT_TRUE(session.shows("Commands, one a line"));
    ASSERT_TRUE(session.shows("expect"));
    ASSERT_TRUE(session.shows(prompt));
    session.type("help run\r");
    ASSERT_TRUE(session.shows("usage: run SECONDS"));
    ASSERT_TRUE(session.shows("example: run 0.1"));
    ASSERT_TRUE(session.shows(prompt));
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), 0);
}

// Ctrl-D ends the session with the status of its first failure, as the end
// of a script does; a failure does not end the session at the prompt.
struct EndOfSession {
    const char* name;
    const char* lines;
    int status;
};

class CtrlD : public testing::TestWithParam<EndOfSession> {};

TEST_P(CtrlD, EndsWithTheStatusOfTheFirstFailure) {
    TerminalSession session;
    ASSERT_TRUE(session.shows(prompt));
    std::string_view lines = GetParam().lines;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        session.type(std::string(lines.substr(0, end)) + "\r");
        ASSERT_TRUE(session.shows(prompt));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    session.type("\x04");
    EXPECT_EQ(session.exitStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, CtrlD,
    testing::Values(EndOfSession{"NoLine", "", 0},
                    EndOfSession{"EveryExpectHeld", "cars 2\nexpect shown 0 1", 0},
                    EndOfSession{"FalseExpect", "expect timers 1\ncars 1", 1},
                    EndOfSession{"UnknownCommandThenFalseExpect", "bost 0 0.5\nexpect timers 1",
                                 2}),
    [](const testing::TestParamInfo<EndOfSession>& info) { return info.param.name; });

}  // namespace
