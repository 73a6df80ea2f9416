// nimbrel-sim at a terminal, as a person sees it: the program runs on a
// pseudo-terminal under a small shell with job control, and the test types
// keys and reads the screen.
//
// Every wait is for a state: the terminal's mode, the keys the terminal
// holds, a reader on a FIFO, a report of the shell (the program started,
// stopped or ended). Output is waited for only where it is the verdict, and
// the screen is read to its end (the terminal's hangup) once the program has
// ended.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A bound on every wait, so that a program that never gets where a test
// waits for it fails the test instead of hanging it. A run on a busy machine
// under AddressSanitizer takes a few seconds at the most.
constexpr std::chrono::seconds patience{30};

// How a program ended, as waitpid tells it.
struct Ending {
    bool bySignal;
    int value;  // the exit status, or the signal

    bool operator==(const Ending&) const = default;
};

Ending exitedWith(int status) {
    return {false, status};
}

Ending killedBy(int signal) {
    return {true, signal};
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void PrintTo(const Ending& ending, std::ostream* out) {
    if (ending.bySignal)
        *out << "killed by signal " << ending.value << " (" << strsignal(ending.value) << ")";
    else
        *out << "exit status " << ending.value;
}

std::string describe(const Ending& ending) {
    std::ostringstream text;
    PrintTo(ending, &text);
    return text.str();
}

// A terminal mode as it differs from another, field by field.
std::string differences(const termios& mode, const termios& expected) {
    std::ostringstream text;
    text << std::hex;
    const auto field = [&](const char* name, tcflag_t got, tcflag_t wanted) {
        if (got != wanted)
            text << name << " 0x" << got << " instead of 0x" << wanted << "; ";
    };
    field("c_iflag", mode.c_iflag, expected.c_iflag);
    field("c_oflag", mode.c_oflag, expected.c_oflag);
    field("c_cflag", mode.c_cflag, expected.c_cflag);
    field("c_lflag", mode.c_lflag, expected.c_lflag);
    for (std::size_t index = 0; index < NCCS; ++index) {
        if (mode.c_cc[index] != expected.c_cc[index]) {
            text << "c_cc[" << std::dec << index << "] 0x" << std::hex << int{mode.c_cc[index]}
                 << " instead of 0x" << int{expected.c_cc[index]} << "; ";
        }
    }
    if (cfgetispeed(&mode) != cfgetispeed(&expected) ||
        cfgetospeed(&mode) != cfgetospeed(&expected))
        text << "the speed differs; ";
    return text.str();
}

// The mode the program keeps the terminal in for the whole session.
bool editorMode(const termios& mode) {
    return (mode.c_lflag & (ICANON | ECHO)) == 0;
}

// The mode while the editor reads a line, where Ctrl-C is a key.
bool lineEditingMode(const termios& mode) {
    return editorMode(mode) && mode.c_cc[VINTR] == _POSIX_VDISABLE;
}

// The terminal's mode before the program starts: a line mode that differs
// from the system's default where libedit would change it (no echo of
// control keys, no reprint key, Ctrl-H to erase), so that only the mode
// itself, put back, equals it afterwards.
termios startingMode() {
    termios mode{};
    cfmakeraw(&mode);
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_cflag = CS8 | CREAD;
    mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    const std::initializer_list<std::pair<int, cc_t>> keys = {
        {VINTR, 0x03},   {VQUIT, 0x1c},  {VERASE, 0x08},
        {VKILL, 0x15},   {VEOF, 0x04},   {VSUSP, 0x1a},
        {VWERASE, 0x17}, {VLNEXT, 0x16}, {VREPRINT, _POSIX_VDISABLE},
        {VMIN, 1},       {VTIME, 0}};
    for (const auto& [index, key] : keys)
        mode.c_cc[index] = key;
    cfsetispeed(&mode, B38400);
    cfsetospeed(&mode, B38400);
    return mode;
}

// The shell's side: it starts the program when told, as a job of its own in
// the foreground, and reports on `reports` each change of the job, one line
// each: "started PID", "stopped", "ended exit N" or "ended signal N". Told
// "fg", it gives the job the terminal again and continues it.
[[noreturn]] void runShell(const std::vector<std::string>& command,
                           const std::optional<std::filesystem::path>& input,
                           const std::optional<std::filesystem::path>& directory,
                           const std::vector<int>& ignoredSignals, int commands, int reports) {
    FILE* told = fdopen(commands, "r");
    const auto report = [&](const std::string& line) {
        const std::string text = line + "\n";
        if (write(reports, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(125);
    };
    const auto awaitWord = [&](std::string_view word) {
        char line[64];
        if (told == nullptr || std::fgets(line, sizeof line, told) == nullptr ||
            std::string_view(line) != std::string(word) + "\n")
            _exit(124);
    };
    // The shell takes the terminal back from a stopped job, as shells do.
    signal(SIGTTOU, SIG_IGN);

    awaitWord("start");
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (const int ignored : ignoredSignals)
            signal(ignored, SIG_IGN);
        // A signal whose own action dumps core ends the program without one.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The shell keeps the terminal as its own standard input, for the
        // job control above.
        if (input) {
            const int file = open(input->c_str(), O_RDONLY);
            if (file < 0 || dup2(file, STDIN_FILENO) < 0)
                _exit(126);
            close(file);
        }
        if (directory && chdir(directory->c_str()) != 0)
            _exit(126);
        std::vector<char*> arguments;
        arguments.reserve(command.size() + 1);
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    setpgid(job, job);
    report("started " + std::to_string(job));
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job)
            _exit(123);
        if (WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp());
            report("stopped");
            awaitWord("fg");
            tcsetpgrp(STDIN_FILENO, job);
            kill(-job, SIGCONT);
            continue;
        }
        report(WIFSIGNALED(status) ? "ended signal " + std::to_string(WTERMSIG(status))
                                   : "ended exit " + std::to_string(WEXITSTATUS(status)));
        _exit(0);
    }
}

struct Launch {
    std::vector<std::string> arguments;  // after the program's name
    // Standard output goes there, as with `nimbrel-sim > FILE`.
    std::optional<std::filesystem::path> outputFile;
    // Standard output goes into a pipe that the test reads, as with
    // `nimbrel-sim | less`. A program that writes much (a trace) cannot get
    // further than the pipe holds while the test holds back (holdOutput).
    bool outputThroughPipe = false;
    // Standard input comes from there, as with `nimbrel-sim < FILE`; the
    // terminal stays the program's own.
    std::optional<std::filesystem::path> inputFile;
    // The person's editrc, as $EDITRC names it; none by default.
    std::optional<std::filesystem::path> editrc;
    // Started with these signals ignored, as with `nohup`.
    std::vector<int> ignoredSignals;
    // The width of the terminal's window.
    unsigned short columns = 80;
    // Typed, and taken in by the terminal's line mode, before the program
    // starts. They must end the session: the terminal's line mode shows that
    // it has taken a Ctrl-D only by the line typed after it, which the
    // session never reads.
    std::string keysBeforeStart;
    // The program's current directory; the test's when none.
    std::optional<std::filesystem::path> directory;
};

// Keys of a line ahead that never reaches the session; the terminal holds
// this line once it has handled every key before it.
constexpr std::string_view lineAfterTheEnd = "\r";

// The bytes the terminal holds for `keys` once it has handled them in its
// line mode: a Ctrl-D there is a mark, not a byte.
std::size_t bytesHeldFor(std::string_view keys) {
    return static_cast<std::size_t>(
        std::count_if(keys.begin(), keys.end(), [](char key) { return key != '\x04'; }));
}

class TerminalSession {
public:
    explicit TerminalSession(Launch launch = {}) : outputFile_(std::move(launch.outputFile)) {
        modeBefore_ = startingMode();
        winsize size{24, launch.columns, 0, 0};
        if (openpty(&terminal_, &heldSide_, nullptr, &modeBefore_, &size) != 0 ||
            tcgetattr(terminal_, &modeBefore_) != 0) {
            failure_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
            return;
        }
        int commands[2];
        int reports[2];
        int output[2] = {-1, -1};
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0 ||
            (launch.outputThroughPipe && pipe2(output, O_CLOEXEC) != 0)) {
            failure_ = "no pipes";
            return;
        }
        std::vector<std::string> command{NIMBREL_SIM_PROGRAM};
        command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
        // No ~/.editrc of the person running the tests changes the keys.
        const std::string home = std::filesystem::temp_directory_path().string();
        shell_ = fork();
        if (shell_ == 0) {
            close(terminal_);
            close(commands[1]);
            close(reports[0]);
            if (login_tty(heldSide_) != 0)
                _exit(126);
            if (outputFile_) {
                const int file = open(outputFile_->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file < 0 || dup2(file, STDOUT_FILENO) < 0)
                    _exit(126);
                close(file);
            }
            if (launch.outputThroughPipe) {
                if (dup2(output[1], STDOUT_FILENO) < 0)
                    _exit(126);
                close(output[0]);
                close(output[1]);
            }
            setenv("TERM", "xterm", 1);
            setenv("HOME", home.c_str(), 1);
            if (launch.editrc)
                setenv("EDITRC", launch.editrc->c_str(), 1);
            else
                unsetenv("EDITRC");
            runShell(command, launch.inputFile, launch.directory, launch.ignoredSignals,
                     commands[0], reports[1]);
        }
        close(commands[0]);
        close(reports[1]);
        commands_ = commands[1];
        reports_ = reports[0];
        if (launch.outputThroughPipe) {
            close(output[1]);
            outputPipe_ = output[0];
        }
        if (shell_ < 0) {
            failure_ = "fork failed";
            return;
        }
        if (!launch.keysBeforeStart.empty()) {
            const std::string keys = launch.keysBeforeStart + std::string(lineAfterTheEnd);
            type(keys);
            if (auto held = holds(bytesHeldFor(keys)); !held) {
                failure_ = held.message();
                return;
            }
        }
        tell("start");
    }

    ~TerminalSession() {
        if (shell_ > 0 && !shellGone_) {
            if (program_ > 0 && !ending_)
                kill(program_, SIGKILL);
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        for (const int descriptor : {terminal_, heldSide_, commands_, reports_, outputPipe_}) {
            if (descriptor >= 0)
                close(descriptor);
        }
    }

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Whether the session started as its launch said.
    ::testing::AssertionResult started() const {
        if (failure_.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << failure_;
    }

    void type(std::string_view keys) {
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()))
            << std::strerror(errno);
    }

    // Waits until `text` shows on the terminal after what earlier waits
    // found, and moves past it.
    ::testing::AssertionResult shows(std::string_view text) {
        const auto found = waitFor([&] { return screen_.find(text, seen_) != std::string::npos; });
        if (!found) {
            return ::testing::AssertionFailure() << "the terminal never showed \"" << text
                                                 << "\"; after what was found before, it shows:\n"
                                                 << screen_.substr(seen_);
        }
        seen_ = screen_.find(text, seen_) + text.size();
        return ::testing::AssertionSuccess();
    }

    // Waits until `end` shows after what earlier waits found, gives what
    // came before it, and moves past it.
    ::testing::AssertionResult showsUpTo(std::string_view end, std::string& before) {
        const std::size_t from = seen_;
        if (auto found = shows(end); !found)
            return found;
        before = screen_.substr(from, seen_ - end.size() - from);
        return ::testing::AssertionSuccess();
    }

    bool everShowed(std::string_view text) const { return screen_.find(text) != std::string::npos; }
    const std::string& screen() const { return screen_; }

    termios mode() const {
        termios mode{};
        tcgetattr(terminal_, &mode);
        return mode;
    }

    // Whether the terminal is in the mode it had before the program started.
    ::testing::AssertionResult inModeBefore() const {
        const std::string changed = differences(mode(), modeBefore_);
        if (changed.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the terminal's mode is not the one it had before: " << changed;
    }

    // Waits until the program has put the terminal in the editor's mode.
    ::testing::AssertionResult reachesEditorMode() {
        if (waitFor([&] { return editorMode(mode()); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the terminal never left its line mode; it shows:\n"
                                             << screen_;
    }

    // Waits until the editor reads a line, where Ctrl-C is a key.
    ::testing::AssertionResult reachesLineEditingMode() {
        if (waitFor([&] { return lineEditingMode(mode()); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the editor never read a line; the terminal's interrupt key is 0x" << std::hex
               << int{mode().c_cc[VINTR]} << ", and it shows:\n"
               << screen_;
    }

    // Waits until the terminal holds at least `bytes` bytes that nobody has
    // read yet: it has handled the keys typed so far.
    ::testing::AssertionResult holds(std::size_t bytes) {
        int held = 0;
        if (waitFor([&] {
                return ioctl(heldSide_, FIONREAD, &held) == 0 &&
                       static_cast<std::size_t>(held) >= bytes;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the terminal holds " << held << " bytes, not " << bytes << "; it shows:\n"
               << screen_;
    }

    // Waits until the terminal holds no key that nobody has read: it has
    // handled every key typed so far, and they were taken or thrown away.
    ::testing::AssertionResult holdsNothing() {
        int held = 0;
        if (waitFor([&] { return ioctl(heldSide_, FIONREAD, &held) == 0 && held == 0; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the terminal still holds " << held << " bytes; it shows:\n"
               << screen_;
    }

    // Types Ctrl-C, the terminal's interrupt key in the mode it is in, and
    // waits until the terminal has sent the interrupt. Without a state to
    // show it, the key would race whatever the test does next. The terminal
    // sends the signal first and then throws away the keys it holds, so a
    // key typed before and held until then shows it: once it is gone, the
    // signal is on its way. The key itself is lost, as keys typed ahead of
    // Ctrl-C are.
    ::testing::AssertionResult interrupts() {
        constexpr std::string_view heldKey = "x\r";
        type(heldKey);
        if (auto held = holds(heldKey.size()); !held)
            return held;
        type("\x03");
        return holdsNothing();
    }

    // Waits until `signal`, sent to the program, is no longer pending: the
    // program has taken it and runs its handler, if it has one.
    ::testing::AssertionResult tookSignal(int signal) {
        const std::optional<pid_t> pid = program();
        if (!pid)
            return ::testing::AssertionFailure() << "the program never started";
        const std::string statusFile = "/proc/" + std::to_string(*pid) + "/status";
        if (waitFor([&] { return !signalPending(statusFile, signal); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "signal " << signal << " stays pending";
    }

    // Standard output through the pipe: while held, the test does not read
    // it, and the program stops at its next write once the pipe is full.
    void holdOutput() { outputHeld_ = true; }
    void releaseOutput() { outputHeld_ = false; }
    // The reader of the pipe goes, as `head` does once it has read enough.
    void closeOutput() {
        if (outputPipe_ >= 0)
            close(outputPipe_);
        outputPipe_ = -1;
        outputEnded_ = true;
    }

    // Waits until `text` comes on standard output after what earlier waits
    // found there, and moves past it.
    ::testing::AssertionResult outputShows(std::string_view text) {
        const auto found =
            waitFor([&] { return output_.find(text, outputSeen_) != std::string::npos; });
        if (!found) {
            return ::testing::AssertionFailure()
                   << "standard output never showed \"" << text << "\"; its last part is:\n"
                   << output_.substr(output_.size() - std::min<std::size_t>(output_.size(), 2000));
        }
        outputSeen_ = output_.find(text, outputSeen_) + text.size();
        return ::testing::AssertionSuccess();
    }

    // Whether `text`, once given to watchOutputFor, ever came on standard
    // output, which the test keeps only the last part of.
    void watchOutputFor(std::string text) { watched_ = std::move(text); }
    bool watchedTextCame() const { return watchedTextCame_; }
    const std::string& outputTail() const { return output_; }

    // The program's process, once the shell has started it.
    std::optional<pid_t> program() {
        if (program_ < 0 && !awaitReport("started "))
            return std::nullopt;
        return program_;
    }

    // Waits until the program has stopped (Ctrl-Z), and the shell has the
    // terminal.
    ::testing::AssertionResult stops() {
        if (awaitReport("stopped"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program never stopped; the shell said:\n"
                                             << reportsText_ << "the terminal shows:\n"
                                             << screen_;
    }

    // The shell's fg: the program gets the terminal back and goes on.
    void continueInForeground() { tell("fg"); }

    // Waits until the program ends, then reads the screen to its end.
    ::testing::AssertionResult endsWith(const Ending& expected) {
        if (!ending_ && !awaitReport("ended ")) {
            return ::testing::AssertionFailure() << "the program did not end; the shell said:\n"
                                                 << reportsText_ << "the terminal shows:\n"
                                                 << screen_;
        }
        if (!shellGone_) {
            waitpid(shell_, nullptr, 0);
            shellGone_ = true;
            // With the last of its other side closed, the terminal reads to
            // the end of what the program wrote, and then fails.
            close(heldSide_);
            heldSide_ = -1;
            while (readSome(std::chrono::steady_clock::now() + patience)) {
            }
            outputHeld_ = false;
            while (readOutput()) {
            }
        }
        if (*ending_ == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the program ended with " << describe(*ending_) << ", not " << describe(expected)
               << "; the terminal shows:\n"
               << screen_;
    }

    std::string redirectedOutput() const { return readFile(*outputFile_); }

    // Reads the screen while it waits until `condition` holds, or patience
    // runs out.
    template <typename Condition>
    bool waitFor(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            readSome(std::min(deadline,
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(1)));
        }
        return true;
    }

private:
    // Whether more of the screen arrived before `deadline`; false too once
    // the terminal has hung up. Reads standard output meanwhile, unless it
    // is held.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready[2] = {{terminal_, POLLIN, 0}, {outputReadable(), POLLIN, 0}};
        if (poll(ready, 2, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
            return false;
        if (ready[1].revents != 0)
            readOutput();
        if (ready[0].revents == 0)
            return true;
        char buffer[4096];
        const ssize_t got = read(terminal_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        screen_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    // The pipe of standard output while the test reads it; -1, which poll
    // passes over, while it is held or has ended.
    int outputReadable() const { return outputHeld_ || outputEnded_ ? -1 : outputPipe_; }

    // Reads what standard output has; false at its end. Only the last part
    // is kept: a trace may write gigabytes.
    bool readOutput() {
        if (outputPipe_ < 0 || outputEnded_)
            return false;
        std::vector<char> buffer(std::size_t{1} << 16);
        const ssize_t got = read(outputPipe_, buffer.data(), buffer.size());
        if (got <= 0) {
            outputEnded_ = true;
            return false;
        }
        // The watched text may straddle two reads.
        const std::size_t from = output_.size() - std::min(output_.size(), watched_.size());
        output_.append(buffer.data(), static_cast<std::size_t>(got));
        if (!watched_.empty() && output_.find(watched_, from) != std::string::npos)
            watchedTextCame_ = true;
        constexpr std::size_t kept = std::size_t{1} << 20;
        if (output_.size() > 4 * kept) {
            const std::size_t dropped = output_.size() - kept;
            output_.erase(0, dropped);
            outputSeen_ = outputSeen_ > dropped ? outputSeen_ - dropped : 0;
        }
        return true;
    }

    // Whether `signal` is pending for the process whose status file this is:
    // for the process itself or for its thread.
    static bool signalPending(const std::string& statusFile, int signal) {
        std::ifstream status(statusFile);
        std::string line;
        bool pending = false;
        while (std::getline(status, line)) {
            if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                pending = pending || ((mask >> (signal - 1)) & 1) != 0;
            }
        }
        return pending;
    }

    void tell(std::string_view word) {
        const std::string line = std::string(word) + "\n";
        if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            failure_ = "the shell is gone";
    }

    // Reads the shell's reports, reading the screen meanwhile, until one
    // starts with `start`; false if none comes in time.
    bool awaitReport(std::string_view start) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            std::size_t end;
            while ((end = unread_.find('\n')) != std::string::npos) {
                const std::string line = unread_.substr(0, end);
                unread_.erase(0, end + 1);
                reportsText_ += line + "\n";
                if (line.starts_with("started "))
                    program_ = std::stoi(line.substr(8));
                if (line.starts_with("ended exit "))
                    ending_ = exitedWith(std::stoi(line.substr(11)));
                if (line.starts_with("ended signal "))
                    ending_ = killedBy(std::stoi(line.substr(13)));
                if (line.starts_with(start))
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready[3] = {
                {reports_, POLLIN, 0}, {terminal_, POLLIN, 0}, {outputReadable(), POLLIN, 0}};
            if (poll(ready, 3, static_cast<int>(left.count())) <= 0)
                continue;
            if (ready[2].revents != 0)
                readOutput();
            if (ready[1].revents != 0)
                readSome(std::chrono::steady_clock::now());
            if (ready[0].revents != 0) {
                char buffer[256];
                const ssize_t got = read(reports_, buffer, sizeof buffer);
                if (got <= 0)
                    return false;
                unread_.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }

    std::optional<std::filesystem::path> outputFile_;
    termios modeBefore_{};
    int terminal_ = -1;    // the side the test types at and reads
    int heldSide_ = -1;    // the program's side, held to count what it holds
    int commands_ = -1;    // to the shell
    int reports_ = -1;     // from the shell
    int outputPipe_ = -1;  // the program's standard output, with outputThroughPipe
    pid_t shell_ = -1;
    bool shellGone_ = false;
    pid_t program_ = -1;
    std::optional<Ending> ending_;
    std::string unread_;
    std::string reportsText_;
    std::string failure_;
    std::string screen_;
    std::size_t seen_ = 0;
    bool outputHeld_ = false;
    bool outputEnded_ = false;
    std::string output_;  // the last part of standard output
    std::size_t outputSeen_ = 0;
    std::string watched_;
    bool watchedTextCame_ = false;
};

std::filesystem::path temporaryPath(std::string_view name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id too: two build trees may run the same test at once.
    std::string unique = std::string(test->test_suite_name()) + "." + test->name() + "." +
                         std::to_string(getpid()) + "." + std::string(name);
    std::replace(unique.begin(), unique.end(), '/', '_');
    return std::filesystem::path(testing::TempDir()) / unique;
}

// A file of the test's own, gone when the test ends, however it ends.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view name) : path_(temporaryPath(name)) {
        std::filesystem::remove(path_);
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A module file that is a FIFO: `load` of it waits until the test writes
// into it or lets it go, and what it then reads is no module, which the
// session reports (status 2 at the end).
class FifoModule {
public:
    FifoModule() : path_(temporaryPath("module")) {
        std::filesystem::remove(path_);
        made_ = mkfifo(path_.c_str(), 0600) == 0;
    }
    ~FifoModule() { letGo(); }
    FifoModule(const FifoModule&) = delete;
    FifoModule& operator=(const FifoModule&) = delete;

    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

    // Waits until load has opened the FIFO, and holds it open from then on.
    ::testing::AssertionResult openedBy(TerminalSession& session) {
        if (!session.waitFor([&] {
                writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                return writer_ >= 0 || errno != ENXIO;
            }))
            return ::testing::AssertionFailure()
                   << "load never opened " << path_ << "; the terminal shows:\n"
                   << session.screen();
        if (writer_ < 0)
            return ::testing::AssertionFailure() << std::strerror(errno);
        return ::testing::AssertionSuccess();
    }

    // load reads to the end of it; the FIFO goes once read.
    void letGo() {
        if (writer_ >= 0)
            close(writer_);
        writer_ = -1;
        std::filesystem::remove(path_);
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
    int writer_ = -1;
};

TEST(Prompt, ShowsOnTheTerminalAndNotInRedirectedOutput) {
    const TemporaryFile output("output.txt");
    Launch launch;
    launch.outputFile = output.path();
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("cars 1\rshow\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));

    const std::string written = session.redirectedOutput();
    EXPECT_NE(written.find("-- <stdin>:2 at 0 s --"), std::string::npos) << written;
    EXPECT_EQ(written.find("nimbrel-sim>"), std::string::npos) << written;
    EXPECT_EQ(written.find("Ctrl-D"), std::string::npos) << "the banner went to standard output";
    EXPECT_TRUE(session.everShowed("nimbrel-sim> ")) << session.screen();
    EXPECT_TRUE(session.everShowed("Ctrl-D")) << session.screen();
    EXPECT_FALSE(session.everShowed("-- <stdin>:2")) << session.screen();
}

// A banner greets a person before the first prompt, on one line of an 80
// column terminal: the version, the module that load would open, help and
// the ways out. The module beside the program goes by its file name, one
// named on the command line by its path from the current directory when it
// lies below it, and by its whole path elsewhere.
struct Greeting {
    const char* name;
    bool moduleNamed;  // --module, with its whole path
    bool fromItsFolder;
    std::string shown;
};

void PrintTo(const Greeting& greeting, std::ostream* out) {
    *out << greeting.name;
}

class Banner : public testing::TestWithParam<Greeting> {};

TEST_P(Banner, GreetsBeforeTheFirstPrompt) {
    const std::filesystem::path module = NIMBREL_NULL_CAR_MODULE;
    Launch launch;
    if (GetParam().moduleNamed)
        launch.arguments = {"--module", module.string()};
    // No build tree lies below /proc.
    launch.directory =
        GetParam().fromItsFolder ? module.parent_path() : std::filesystem::path("/proc");
    // Wide enough for a whole path on one line.
    launch.columns = 1000;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    const std::string banner = "nimbrel-sim " NIMBREL_VERSION ", module " + GetParam().shown +
                               "; type help, or quit or Ctrl-D to end";
    EXPECT_TRUE(session.shows(banner + "\r\nnimbrel-sim> "));
    if (!GetParam().moduleNamed) {
        EXPECT_LT(banner.size(), 80u) << banner;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, Banner,
    testing::Values(Greeting{"ModuleBesideTheProgram", false, false, NIMBREL_MODULE_FILE_NAME},
                    Greeting{"ModuleBelowTheCurrentDirectory", true, true,
                             std::filesystem::path(NIMBREL_NULL_CAR_MODULE).filename().string()},
                    Greeting{"ModuleElsewhere", true, false, NIMBREL_NULL_CAR_MODULE}),
    [](const testing::TestParamInfo<Greeting>& info) { return info.param.name; });

// Standard input twice on the command line prompts twice, but greets once.
TEST(Prompt, GreetsOnceHoweverOftenItPrompts) {
    Launch launch;
    launch.arguments = {"-", "-"};
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("show\r\x04");
    ASSERT_TRUE(session.shows("-- <stdin>:1 at 0 s --"));
    // The first session's prompt after show, where it reads Ctrl-D, then
    // the second's: a key typed before that one would be the first's.
    ASSERT_TRUE(session.shows("nimbrel-sim> "));
    ASSERT_TRUE(session.shows("nimbrel-sim> "));
    session.type("\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    const std::string& screen = session.screen();
    const std::size_t banner = screen.find("; type help, or quit or Ctrl-D to end");
    ASSERT_NE(banner, std::string::npos) << screen;
    EXPECT_EQ(screen.find("; type help", banner + 1), std::string::npos) << screen;
}

// On a terminal a long message wraps at its spaces to the terminal's width,
// what goes on indented; elsewhere it is one line (syntax.commands.*,
// files.timeline_not_svg_*). Each case: the program's arguments, the keys
// typed, its exit status and the message as one line.
struct LongMessage {
    const char* name;
    std::vector<std::string> arguments;
    const char* keys;
    int status;
    std::string message;
};

void PrintTo(const LongMessage& message, std::ostream* out) {
    *out << message.name;
}

class Wrapped : public testing::TestWithParam<LongMessage> {};

TEST_P(Wrapped, ToTheTerminalsWidth) {
    const LongMessage& wanted = GetParam();
    Launch launch;
    launch.arguments = wanted.arguments;
    launch.columns = 50;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type(wanted.keys);
    ASSERT_TRUE(session.endsWith(exitedWith(wanted.status)));
    // Its first line, after the terminal's echo of the keys typed ahead and
    // the banner; then each line that goes on.
    const std::string& screen = session.screen();
    const std::size_t first = screen.find(wanted.message.substr(0, 24));
    ASSERT_NE(first, std::string::npos) << screen;
    std::string joined;
    std::size_t lines = 0;
    for (std::size_t from = first;; ++lines) {
        const std::size_t end = screen.find("\r\n", from);
        if (end == std::string::npos)
            break;
        const std::string line = screen.substr(from, end - from);
        if (lines > 0 && !line.starts_with("  "))
            break;
        EXPECT_LE(line.size(), 49u) << line;
        joined += lines > 0 ? " " + line.substr(2) : line;
        from = end + 2;
    }
    EXPECT_GT(lines, 2u) << screen;
    EXPECT_EQ(joined, wanted.message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Wrapped,
    testing::Values(
        LongMessage{"AtThePrompt",
                    {},
                    "expect cvar nimbrel_boost_range a text long enough for three lines\r\x04",
                    0,
                    "<stdin>:1: expected nimbrel_boost_range \"a text long enough for three "
                    "lines\", got no such variable"},
        LongMessage{"OnTheCommandLine",
                    {"--timeline", "t.png"},
                    "",
                    2,
                    "nimbrel-sim: the timeline is an SVG picture: its file name must end in "
                    ".svg, not \"t.png\"; write t.svg, and make a PNG from it with rsvg-convert "
                    "t.svg -o t.png"}),
    [](const testing::TestParamInfo<LongMessage>& info) { return info.param.name; });

// With standard input a file, the program plays it as a script even on a
// terminal: no banner, no prompt, and the status of its first failure.
TEST(Prompt, StandardInputFromAFileKeepsTheStatusOfAScript) {
    const TemporaryFile script("false_expect.nsim");
    std::ofstream(script.path()) << "expect timers 1\nshow\n";
    Launch launch;
    launch.inputFile = script.path();
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.endsWith(exitedWith(1)));
    EXPECT_TRUE(session.shows("<stdin>:1: expected 1 pending timer, got 0"));
    EXPECT_FALSE(session.everShowed("nimbrel-sim")) << session.screen();
    EXPECT_FALSE(session.everShowed("-- <stdin>:2")) << session.screen();
}

TEST(Prompt, EditsTheLineAndRecallsEarlierOnesWithUp) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    // Up brings the first line back past the empty ones, which are no
    // history; run again, it fails again, as line 4. Ctrl-A goes to the
    // start of the line, where the missing letter goes in. Each failure is
    // reported and forgiven.
    session.type("expect timers 7\r\r   \r\x1b[A\rhow\x01s\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("<stdin>:1: expected 7 pending timers, got 0"));
    EXPECT_TRUE(session.shows("<stdin>:4: expected 7 pending timers, got 0"));
    EXPECT_TRUE(session.shows("-- <stdin>:5 at 0 s --"));
}

// Standard output into a pipe whose reader has gone: the session ends at
// once, as a run that cannot write does, with status 2 and the line that
// says why, and does not play on unseen.
TEST(Prompt, EndsWhenStandardOutputCannotBeWritten) {
    Launch launch;
    launch.outputThroughPipe = true;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.closeOutput();
    session.type("show\rexpect timers 1\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(2)));
    EXPECT_TRUE(session.shows("nimbrel-sim: cannot write standard output\r\n"));
    EXPECT_FALSE(session.everShowed("expected 1 pending timer")) << session.screen();
    EXPECT_TRUE(session.inModeBefore());
}

// The person's own key bindings apply, as in other programs that edit lines
// with libedit: here Ctrl-T goes to the start of the line, where the missing
// letter goes in, instead of swapping two letters.
TEST(Prompt, TakesTheBindingsOfThePersonsEditrc) {
    const TemporaryFile editrc("editrc");
    std::ofstream(editrc.path()) << "bind ^T ed-move-to-beg\n";
    Launch launch;
    launch.editrc = editrc.path();
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("how\x14s\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("-- <stdin>:1 at 0 s --"));
}

TEST(Prompt, CtrlCDropsTheLineAndTheSessionGoesOn) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    // Until the editor reads a line, Ctrl-C is the terminal's interrupt.
    ASSERT_TRUE(session.reachesLineEditingMode());
    session.type("bogus words\x03show\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("bogus words^C"));
    // The dropped line was never a line of the session.
    EXPECT_TRUE(session.shows("-- <stdin>:1 at 0 s --"));
    EXPECT_FALSE(session.everShowed("unknown command")) << session.screen();
}

TEST(Prompt, HelpListsTheCommandsAndTellsOfOne) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    session.type("help\rhelp run\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("Commands, one a line"));
    EXPECT_TRUE(session.shows("expect"));
    EXPECT_TRUE(session.shows("usage: run SECONDS"));
    EXPECT_TRUE(session.shows("example: run 0.1"));
}

// Ctrl-D, quit and exit end the session with 0 whatever mistakes came
// before: each was reported, and the session went on. Only a host fault
// ends a session at the prompt with 2 (TerminalMode.IsPutBack...).
struct EndOfSession {
    const char* name;
    const char* keys;
    std::vector<std::string> reported;  // on the terminal, in this order
};

void PrintTo(const EndOfSession& session, std::ostream* out) {
    *out << session.name;
}

class CtrlD : public testing::TestWithParam<EndOfSession> {};

TEST_P(CtrlD, EndsWithZeroAfterAnyMistake) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    session.type(GetParam().keys);
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    for (const std::string& message : GetParam().reported)
        EXPECT_TRUE(session.shows(message));
    EXPECT_TRUE(session.inModeBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, CtrlD,
    testing::Values(EndOfSession{"NoLine", "\x04", {}},
                    EndOfSession{"EveryExpectHeld", "cars 2\rexpect shown 0 1\r\x04", {}},
                    EndOfSession{"FalseExpect",
                                 "expect timers 1\rcars 1\r\x04",
                                 {"<stdin>:1: expected 1 pending timer, got 0\r\n"}},
                    EndOfSession{"UnknownCommandThenFalseExpect",
                                 "bost 0 0.5\rexpect timers 1\r\x04",
                                 {"<stdin>:1: unknown command \"bost\"; did you mean boost?\r\n",
                                  "<stdin>:2: expected 1 pending timer"}},
                    EndOfSession{"RefusedLoad",
                                 "load no-such-module\rshow\r\x04",
                                 {"<stdin>:1: cannot load the module", "-- <stdin>:2 at 0 s --"}}),
    [](const testing::TestParamInfo<EndOfSession>& info) { return info.param.name; });

// quit and exit end the session as Ctrl-D does; the lines typed after them
// never run.
class Quit : public testing::TestWithParam<const char*> {};

TEST_P(Quit, EndsTheSessionAsCtrlDDoes) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    session.type(std::string("expect timers 1\r") + GetParam() + "\rshow\r");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("<stdin>:1: expected 1 pending timer, got 0"));
    EXPECT_FALSE(session.everShowed("-- <stdin>:")) << session.screen();
    EXPECT_TRUE(session.inModeBefore());
}

INSTANTIATE_TEST_SUITE_P(Sessions, Quit, testing::Values("quit", "exit"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Keys typed ahead act as if typed at the prompt, whenever they come: at
// once as the program starts, before it starts (the terminal's line mode
// has taken them in, Ctrl-D as a mark of the end of input), or while a
// command works. The terminal is then in the mode it was found in.
enum class TypedWhen { AtOnce, BeforeTheProgramStarts, WhileACommandWorks };

struct TypedAhead {
    const char* name;
    const char* keys;
    const char* shows;  // on the terminal once the session has ended
};

void PrintTo(const TypedAhead& keys, std::ostream* out) {
    *out << keys.name;
}

std::string typeaheadName(const testing::TestParamInfo<std::tuple<TypedWhen, TypedAhead>>& info) {
    static constexpr std::array<const char*, 3> whenNames = {"AtOnce", "BeforeTheProgramStarts",
                                                             "WhileACommandWorks"};
    return std::string(whenNames.at(static_cast<std::size_t>(std::get<0>(info.param)))) + "_" +
           std::get<1>(info.param).name;
}

class Typeahead : public testing::TestWithParam<std::tuple<TypedWhen, TypedAhead>> {};

TEST_P(Typeahead, ActsAsIfTypedAtThePrompt) {
    const auto& [when, typed] = GetParam();
    Launch launch;
    if (when == TypedWhen::BeforeTheProgramStarts)
        launch.keysBeforeStart = typed.keys;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    if (when == TypedWhen::AtOnce)
        session.type(typed.keys);
    if (when == TypedWhen::WhileACommandWorks) {
        FifoModule module;
        ASSERT_TRUE(module.made()) << std::strerror(errno);
        session.type("load " + module.path().string() + "\r");
        ASSERT_TRUE(module.openedBy(session));
        const std::string keys = std::string(typed.keys) + std::string(lineAfterTheEnd);
        session.type(keys);
        const auto held = session.holds(bytesHeldFor(keys));
        module.letGo();
        ASSERT_TRUE(held);
    }
    // The load of the FIFO is refused, and forgiven.
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    if (when == TypedWhen::WhileACommandWorks) {
        EXPECT_TRUE(session.everShowed("cannot load the module")) << session.screen();
    }
    EXPECT_TRUE(session.shows(typed.shows));
    EXPECT_TRUE(session.inModeBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Typeahead,
    testing::Combine(
        testing::Values(TypedWhen::AtOnce, TypedWhen::BeforeTheProgramStarts,
                        TypedWhen::WhileACommandWorks),
        testing::Values(TypedAhead{"CtrlDAlone", "\x04", "nimbrel-sim> "},
                        TypedAhead{"ShowThenCtrlD", "show\r\x04", " at 0 s --"},
                        TypedAhead{
                            "ClockAfterARun", "cars 2\rload\rrun 3\rshow\r\x04",
                            " at 3 s --\r\ngame       no game, event present\r\n"
                            "plug-in    on; range 75-100 % (nimbrel_boost_range \"(75,100)\")"})),
    typeaheadName);

// A long run at the prompt shows its progress on the terminal, Ctrl-C stops
// it between two instants of its clock, and the session goes on; the stop
// is no failure. The run is long (a thousand cars in an offline match, for
// 100,000 s), and --trace writes through a pipe that the test holds once
// the progress shows: the run then gets no further than the pipe holds, so
// the interrupt comes in the middle of it however fast the program is.
constexpr std::string_view progressHint = ", Ctrl-C stops it";

// What a row of the screen shows after `bytes` are written from its start,
// and the column the cursor is left at: a carriage return takes it back to
// the row's start, any other byte is written where it stands.
std::pair<std::string, std::size_t> rowAfter(std::string_view bytes) {
    std::string row;
    std::size_t column = 0;
    for (const char byte : bytes) {
        if (byte == '\r') {
            column = 0;
            continue;
        }
        if (column == row.size())
            row.push_back(byte);
        else
            row[column] = byte;
        ++column;
    }
    return {row, column};
}

// The clock `micros` after `clock` ("12.3", "12"), as people read it: the
// shortest decimal that gives it to the microsecond.
std::string clockAfter(const std::string& clock, long long micros) {
    const std::size_t point = clock.find('.');
    std::string fraction = point == std::string::npos ? "" : clock.substr(point + 1);
    fraction.resize(6, '0');
    const long long at =
        std::stoll(clock.substr(0, point)) * 1'000'000 + std::stoll(fraction) + micros;
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%06lld", at / 1'000'000, at % 1'000'000);
    std::string shortest = text;
    shortest.erase(shortest.find_last_not_of('0') + 1);
    if (shortest.back() == '.')
        shortest.pop_back();
    return shortest;
}

struct InterruptedRun {
    const char* name;
    const char* linesBefore;  // typed before the match, each ending in \r
};

void PrintTo(const InterruptedRun& run, std::ostream* out) {
    *out << run.name;
}

class RunAtThePrompt : public testing::TestWithParam<InterruptedRun> {};

TEST_P(RunAtThePrompt, ShowsItsProgressAndCtrlCStopsItBetweenTwoInstants) {
    Launch launch;
    launch.arguments = {"--trace"};
    launch.outputThroughPipe = true;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.watchOutputFor(std::string(progressHint));
    const std::string before = GetParam().linesBefore;
    const auto runLine = std::count(before.begin(), before.end(), '\r') + 5;
    session.type(before + "cars 1000\rmatch offline\rboost 0 0.8\rload\rrun 100000\r");

    ASSERT_TRUE(session.shows(progressHint));
    session.holdOutput();
    // Ctrl-C is the interrupt key while the run works, not a key for the editor.
    EXPECT_EQ(session.mode().c_cc[VINTR], 0x03);
    EXPECT_NE(session.mode().c_lflag & ISIG, 0u);
    ASSERT_TRUE(session.interrupts());
    session.releaseOutput();

    const std::string stopped = "<stdin>:" + std::to_string(runLine) + ": run interrupted at ";
    ASSERT_TRUE(session.shows(stopped));
    std::string clock;
    ASSERT_TRUE(session.showsUpTo(" s of 100000 s\r\n", clock));
    // The progress line is gone: from the last time it was drawn, its row
    // ends blank, and the message starts it.
    const std::string& screen = session.screen();
    const std::size_t message = screen.rfind(stopped);
    const std::size_t drawn = screen.rfind("\rclock ", message);
    ASSERT_NE(drawn, std::string::npos) << screen;
    const auto [row, column] = rowAfter(std::string_view(screen).substr(drawn, message - drawn));
    EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << row;
    EXPECT_EQ(column, 0u);
    ASSERT_TRUE(session.shows("nimbrel-sim> "));

    // Stopped between two ticks of the plug-in, at one of them: the session
    // goes on from there, the ticks a tenth of a second apart, the world as
    // they left it, and the next run is no longer interrupted.
    session.type("run 0.2\rshow\rexpect timers 1\rexpect hidden 0\rexpect shown 1 999\r\x04");
    ASSERT_TRUE(session.outputShows("-- <stdin>:" + std::to_string(runLine + 2) + " at " +
                                    clockAfter(clock, 200'000) + " s --"));
    EXPECT_TRUE(
        session.outputShows("timers     1 pending, due at " + clockAfter(clock, 300'000) + " s\n"));
    // Neither the stop nor a mistake before it is a failure.
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_GT(std::stod(clock), 0.0);
    EXPECT_FALSE(session.watchedTextCame()) << "the progress line went to standard output";
    EXPECT_TRUE(session.inModeBefore());
}

INSTANTIATE_TEST_SUITE_P(Interrupt, RunAtThePrompt,
                         testing::Values(InterruptedRun{"NoFailureBefore", ""},
                                         InterruptedRun{"AFalseExpectBefore", "expect timers 5\r"}),
                         [](const testing::TestParamInfo<InterruptedRun>& info) {
                             return info.param.name;
                         });

// A terminal that wraps at its last column would leave a row behind at each
// redraw of a line that fills it: the line keeps that column free, cut to
// the width that is left, and so does the blank that wipes it.
TEST(Progress, LeavesTheTerminalsLastColumnFree) {
    Launch launch;
    launch.arguments = {"--trace"};
    launch.outputThroughPipe = true;
    launch.columns = 40;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("cars 1000\rmatch offline\rload\rrun 100000\r");
    ASSERT_TRUE(session.shows("\rclock "));
    session.holdOutput();
    ASSERT_TRUE(session.interrupts());
    session.releaseOutput();
    // Only the message's start: on so narrow a terminal the rest wraps,
    // where the clock reached decides.
    const std::string stopped = "<stdin>:4: run interrupted";
    ASSERT_TRUE(session.shows(stopped));

    // From the line's first drawing to the message after its wipe, each
    // piece that a carriage return starts is drawn from the row's start.
    const std::string& screen = session.screen();
    const std::size_t first = screen.find("\rclock ");
    const std::string drawn = screen.substr(first + 1, screen.rfind(stopped) - first - 1);
    std::size_t widest = 0;
    std::istringstream pieces(drawn);
    for (std::string piece; std::getline(pieces, piece, '\r');)
        widest = std::max(widest, piece.size());
    EXPECT_EQ(widest, 39u) << drawn;
    ASSERT_TRUE(session.shows("nimbrel-sim> "));
    session.type("\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
}

// Outside the prompt, an interrupt ends the program as it ends any, after
// the run stops: the timeline recorded so far is written, and the shell sees
// the program end by SIGINT (status 130). Here too a trace through a held
// pipe keeps the run from getting far before the interrupt.
enum class ScriptFrom { File, StandardInput };

class OutsideThePrompt : public testing::TestWithParam<ScriptFrom> {};

TEST_P(OutsideThePrompt, AnInterruptWritesTheTimelineSoFarAndEndsBySigint) {
    const TemporaryFile scriptFile("long.nsim");
    const std::filesystem::path& script = scriptFile.path();
    std::ofstream(script) << "cars 3\nmatch offline\nboost 0 0.8\nload\nrun 100000\nshow\n";
    const TemporaryFile pictureFile("timeline.svg");
    const std::filesystem::path& picture = pictureFile.path();
    Launch launch;
    launch.arguments = {"--trace", "--timeline", picture.string()};
    std::string name = "<stdin>";
    if (GetParam() == ScriptFrom::File) {
        launch.arguments.push_back(script.string());
        name = script.string();
    } else {
        launch.inputFile = script;
    }
    launch.outputThroughPipe = true;
    // Wide enough for the message that names the script's long path on one
    // line.
    launch.columns = 1000;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());

    // The plug-in's first tick in the match comes 0.1 s into the run.
    ASSERT_TRUE(session.outputShows("\n0.100000 "));
    session.holdOutput();
    ASSERT_TRUE(session.interrupts());
    session.releaseOutput();
    ASSERT_TRUE(session.endsWith(killedBy(SIGINT)));

    ASSERT_TRUE(session.shows(name + ":5: run interrupted at "));
    std::string clock;
    ASSERT_TRUE(session.showsUpTo(" s of 100000 s", clock));
    EXPECT_GT(std::stod(clock), 0.0);
    const std::string svg = readFile(picture);
    EXPECT_NE(svg.find("<title>car 0 hidden from 0 s to " + clock + " s</title>"),
              std::string::npos)
        << svg.substr(0, 2000);
    // And it says where the script stopped, and why.
    EXPECT_NE(svg.find(">The script stopped at line 5, at " + clock + " s: run interrupted at " +
                       clock + " s of 100000 s<title>"),
              std::string::npos)
        << svg.substr(0, 2000);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // The script went no further, and no banner greeted it.
    EXPECT_EQ(session.outputTail().find("-- " + name + ":6"), std::string::npos);
    EXPECT_FALSE(session.everShowed("Ctrl-D")) << session.screen();
    EXPECT_TRUE(session.inModeBefore());
}

// A request to end the program (SIGTERM, SIGHUP) during a run stops it as an
// interrupt does: the picture of what ran takes the place of the earlier
// one, the file it was written in beside it is gone, and the program ends
// by the signal.
class EndRequest : public testing::TestWithParam<int> {};

TEST_P(EndRequest, WritesTheTimelineSoFarAndEndsByItsSignal) {
    const TemporaryFile scriptFile("long.nsim");
    std::ofstream(scriptFile.path()) << "cars 3\nmatch offline\nboost 0 0.8\nload\nrun 100000\n";
    const TemporaryFile pictureFile("timeline.svg");
    const std::filesystem::path& picture = pictureFile.path();
    std::ofstream(picture) << "an earlier picture\n";
    Launch launch;
    launch.arguments = {"--trace", "--timeline", picture.string(), scriptFile.path().string()};
    launch.outputThroughPipe = true;
    launch.columns = 1000;
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());

    ASSERT_TRUE(session.outputShows("\n0.100000 "));
    session.holdOutput();
    const std::optional<pid_t> program = session.program();
    ASSERT_TRUE(program);
    kill(*program, GetParam());
    session.releaseOutput();
    ASSERT_TRUE(session.endsWith(killedBy(GetParam())));

    EXPECT_TRUE(session.shows(scriptFile.path().string() + ":5: run interrupted at "));
    const std::string svg = readFile(picture);
    EXPECT_NE(svg.find("<title>car 0 hidden from 0 s to "), std::string::npos)
        << svg.substr(0, 2000);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // The picture says where the run stopped, as for Ctrl-C.
    EXPECT_NE(svg.find("The script stopped at line 5, at "), std::string::npos);
    // Named with the program's process.
    EXPECT_FALSE(
        std::filesystem::exists(picture.string() + "." + std::to_string(*program) + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequest, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Interrupt, OutsideThePrompt,
                         testing::Values(ScriptFrom::File, ScriptFrom::StandardInput),
                         [](const testing::TestParamInfo<ScriptFrom>& info) {
                             return info.param == ScriptFrom::File ? "ScriptFile"
                                                                   : "StandardInputFromAFile";
                         });

// An interrupt that no run answers marks a request; a second one before
// the program has answered the first ends it, as when `load` waits for a
// file that never comes. The terminal is put back first.
TEST(Interrupt, ASecondOneEndsACommandThatWaitsAndPutsTheTerminalBack) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    FifoModule module;
    ASSERT_TRUE(module.made()) << std::strerror(errno);
    session.type("load " + module.path().string() + "\r");
    ASSERT_TRUE(module.openedBy(session));
    ASSERT_TRUE(session.interrupts());
    // Two interrupts on their way at once would be one.
    ASSERT_TRUE(session.tookSignal(SIGINT));
    ASSERT_TRUE(session.interrupts());
    ASSERT_TRUE(session.endsWith(killedBy(SIGINT)));
    EXPECT_TRUE(session.inModeBefore());
}

// The terminal goes back to the mode it was found in on every way out.

TEST(TerminalMode, IsPutBackWhenAHostFaultEndsTheRun) {
    Launch launch;
    launch.arguments = {"--module", NIMBREL_NULL_CAR_MODULE};
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    session.type("match offline\rcars 2\rcar 1 null\rload\rrun 5\r");
    ASSERT_TRUE(session.endsWith(exitedWith(2)));
    EXPECT_TRUE(session.shows("the module called SetHidden2 on a null car"));
    EXPECT_TRUE(session.inModeBefore());
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, PutsTheTerminalBackAndEndsTheProgramAsItWould) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.reachesEditorMode());
    const std::optional<pid_t> program = session.program();
    ASSERT_TRUE(program);
    kill(*program, GetParam());
    ASSERT_TRUE(session.endsWith(killedBy(GetParam())));
    EXPECT_TRUE(session.inModeBefore());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGABRT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// Started with hangups ignored (nohup), the program keeps ignoring them, as
// it would without the keeper of the terminal: a hangup ends nothing.
TEST(TerminalMode, AHangupThatTheProgramWasStartedToIgnoreStaysIgnored) {
    Launch launch;
    launch.ignoredSignals = {SIGHUP};
    TerminalSession session(launch);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.reachesEditorMode());
    const std::optional<pid_t> program = session.program();
    ASSERT_TRUE(program);
    // A signal that is handled stays pending until the program takes it,
    // before it can read a key typed after it.
    kill(*program, SIGHUP);
    session.type("show\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("-- <stdin>:1 at 0 s --"));
    EXPECT_TRUE(session.inModeBefore());
}

TEST(TerminalMode, IsPutBackAtCtrlZAndTheEditorsAgainAtFg) {
    TerminalSession session;
    ASSERT_TRUE(session.started());
    session.type("show");
    // The editor has read the keys once it shows them.
    ASSERT_TRUE(session.shows("nimbrel-sim> show"));
    session.type("\x1a");
    ASSERT_TRUE(session.stops());
    EXPECT_TRUE(session.inModeBefore());
    session.continueInForeground();
    ASSERT_TRUE(session.reachesEditorMode());
    // The line typed before the stop is drawn again, and is still there.
    EXPECT_TRUE(session.shows("nimbrel-sim> show"));
    session.type("\r\x04");
    ASSERT_TRUE(session.endsWith(exitedWith(0)));
    EXPECT_TRUE(session.shows("-- <stdin>:1 at 0 s --"));
    EXPECT_TRUE(session.inModeBefore());
}

}  // namespace
