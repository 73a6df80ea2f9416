// nimbrel-sim's standard output is a file like any other: a write that fails,
// on a full disk or into a pipe whose reader has gone, fails the run with
// status 2 and one line that says so, never a quiet success, nor an end by
// signal without a word.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

enum class Output { FullDisk, PipeWithoutReader };

struct Played {
    int waitStatus = 0;
    std::string err;
};

// Runs the program with `arguments`, its standard output going where
// `output` says and its standard error into a pipe that the test reads to
// its end.
Played play(Output output, const std::vector<std::string>& arguments) {
    Played played;
    int err[2];
    int out[2] = {-1, -1};
    if (pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return played;
    }
    if (output == Output::FullDisk) {
        out[1] = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (pipe2(out, O_CLOEXEC) == 0) {
        // The reader is gone before the program writes anything.
        close(out[0]);
    }
    if (out[1] < 0) {
        ADD_FAILURE() << "no standard output for the program: " << std::strerror(errno);
        return played;
    }
    std::vector<std::string> command{NIMBREL_SIM_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t program = fork();
    if (program == 0) {
        // As a shell starts it, whatever the test's own runner ignores: the
        // program must not rely on having been started so.
        signal(SIGPIPE, SIG_DFL);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
            dup2(err[1], STDERR_FILENO) < 0)
            _exit(126);
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(err[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        played.err.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    close(err[0]);
    if (program < 0 || waitpid(program, &played.waitStatus, 0) != program)
        ADD_FAILURE() << "the program never ran: " << std::strerror(errno);
    return played;
}

struct Failing {
    const char* name;
    Output output;
    std::vector<std::string> arguments;
};

void PrintTo(const Failing& failing, std::ostream* out) {
    *out << failing.name;
}

class FailedWrite : public testing::TestWithParam<Failing> {};

TEST_P(FailedWrite, FailsTheRunWithStatusTwoAndOneLine) {
    const Played played = play(GetParam().output, GetParam().arguments);
    ASSERT_TRUE(WIFEXITED(played.waitStatus))
        << "ended by signal " << WTERMSIG(played.waitStatus) << "; standard error:\n"
        << played.err;
    EXPECT_EQ(WEXITSTATUS(played.waitStatus), 2) << played.err;
    EXPECT_EQ(played.err, "nimbrel-sim: cannot write standard output\n");
}

// A show of a thousand cars, more than any stream's buffer holds, then an
// expect that does not hold: the script ends at the write that failed,
// before it.
const std::vector<std::string> showsMuchThenExpects = {NIMBREL_SHOW_THEN_FALSE_EXPECT};

INSTANTIATE_TEST_SUITE_P(
    StandardOutput, FailedWrite,
    testing::Values(Failing{"HelpOnAFullDisk", Output::FullDisk, {"--help"}},
                    Failing{"HelpIntoAPipeWithoutReader", Output::PipeWithoutReader, {"--help"}},
                    Failing{"ScriptOnAFullDisk", Output::FullDisk, showsMuchThenExpects},
                    Failing{"ScriptIntoAPipeWithoutReader", Output::PipeWithoutReader,
                            showsMuchThenExpects}),
    [](const testing::TestParamInfo<Failing>& info) { return info.param.name; });

}  // namespace
