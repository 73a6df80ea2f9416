// nimbrel-sim against damaged module files, made by flipping bytes of the
// shipped module where a fixed seed says: a fixed number of files, the same
// on every run. Each file is played twice, by --version and by a script that
// loads the module, runs its loop and unloads it. Every run ends with 0 (ran,
// or --version's "unknown (REASON)"), 2 (refused with a reason) or 3 (a crash
// in the module's code or the system loader, named in one line), and none
// starts a debugger or crashes in nimbrel-sim's own code. What each run
// ended with is counted by kind and printed; the files of runs that fail are
// kept for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include "support/windows_api.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

// The damage: the same files on every run.
constexpr std::uint32_t seed = 32;
#if defined(_WIN32)
constexpr int damagedFiles = 300;
#else
constexpr int damagedFiles = 500;
#endif
constexpr int flipsPerFile = 4;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A little-endian number of `size` bytes at `at` in `bytes`; 0 past its end.
std::uint64_t numberAt(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t index = size; index-- > 0;)
        value = value << 8 |
                (at + index < bytes.size() ? static_cast<unsigned char>(bytes[at + index]) : 0u);
    return value;
}

struct Range {
    std::uint64_t start;
    std::uint64_t end;
};

// Where the module file keeps its code: the executable segments of a
// shared library, the executable sections of a DLL.
std::vector<Range> codeOf(const std::string& module) {
    std::vector<Range> code;
    if (module.starts_with("\x7f"
                           "ELF")) {
        const std::uint64_t table = numberAt(module, 0x20, 8);
        for (std::uint64_t index = 0; index < numberAt(module, 0x38, 2); ++index) {
            const std::uint64_t segment = table + index * numberAt(module, 0x36, 2);
            constexpr std::uint64_t executable = 1;
            if (numberAt(module, segment, 4) == 1 &&
                (numberAt(module, segment + 4, 4) & executable))
                code.push_back(
                    {numberAt(module, segment + 8, 8),
                     numberAt(module, segment + 8, 8) + numberAt(module, segment + 32, 8)});
        }
    } else {
        const std::uint64_t headers = numberAt(module, 0x3c, 4);
        const std::uint64_t sections = headers + 24 + numberAt(module, headers + 20, 2);
        for (std::uint64_t index = 0; index < numberAt(module, headers + 6, 2); ++index) {
            const std::uint64_t section = sections + index * 40;
            constexpr std::uint64_t executable = 0x20000000;
            if (numberAt(module, section + 36, 4) & executable)
                code.push_back(
                    {numberAt(module, section + 20, 4),
                     numberAt(module, section + 20, 4) + numberAt(module, section + 16, 4)});
        }
    }
    return code;
}

// Each file flips `flipsPerFile` bytes of the module outside its code, each
// at a place and by a value that the generator gives. Damaged code may do
// anything, loop for good among it, which no host tells from slow work; a
// damaged table, header or datum reaches the module's code all the same.
// std::mt19937's numbers are the same wherever it runs; the distributions of
// <random> are not, so its numbers are taken as they come.
std::string damaged(const std::string& module, const std::vector<Range>& code,
                    std::mt19937& numbers) {
    std::string bytes = module;
    for (int flip = 0; flip < flipsPerFile;) {
        const std::size_t at = numbers() % bytes.size();
        const char by = static_cast<char>(1 + numbers() % 255);
        bool inCode = false;
        for (const Range& range : code)
            inCode = inCode || (at >= range.start && at < range.end);
        if (inCode)
            continue;
        bytes[at] = static_cast<char>(bytes[at] ^ by);
        ++flip;
    }
    return bytes;
}

// How one run of the program ended.
struct Ending {
    bool exited = false;
    int value = 0;  // the exit status, or the signal
    std::string out;
    std::string err;
};

std::string describe(const Ending& ending) {
    return (ending.exited ? "exit status " : "killed by signal ") + std::to_string(ending.value);
}

// A run of the program on its way, its output going to two files.
class Started {
public:
    Started(const std::vector<std::string>& arguments, const std::filesystem::path& output)
        : out_(output.string() + ".out"), err_(output.string() + ".err") {
        start(arguments);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    Ending wait() {
        Ending ending = waitForTheEnd();
        ending.out = readFile(out_);
        ending.err = readFile(err_);
        std::filesystem::remove(out_);
        std::filesystem::remove(err_);
        return ending;
    }

private:
    void start(const std::vector<std::string>& arguments);
    Ending waitForTheEnd();

    std::filesystem::path out_;
    std::filesystem::path err_;
#if defined(_WIN32)
    PROCESS_INFORMATION process_{};
#else
    pid_t process_ = -1;
#endif
};

#if defined(_WIN32)

void Started::start(const std::vector<std::string>& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto create = [&](const std::filesystem::path& path) {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE out = create(out_);
    const HANDLE err = create(err_);
    std::wstring command = L"\"" + std::filesystem::path(NIMBREL_SIM_PROGRAM).wstring() + L"\"";
    for (const std::string& argument : arguments)
        command += L" \"" + std::filesystem::path(argument).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process_))
        ADD_FAILURE() << "the program never ran: error " << GetLastError();
    CloseHandle(out);
    CloseHandle(err);
}

Ending Started::waitForTheEnd() {
    Ending ending;
    if (process_.hProcess == nullptr)
        return ending;
    WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    ending.exited = true;
    ending.value = static_cast<int>(code);
    return ending;
}

#else

void Started::start(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> command{NIMBREL_SIM_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A damaged module's start-up code may ask for all the memory there is:
    // the sanitizer's allocator, which would give it, refuses as the
    // system's does (the module then throws std::bad_alloc). A report of the
    // sanitizer walks the stack by its frame pointers, not by the damaged
    // file's tables, which would fault inside the report.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*variable);
    }
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") +
                          ":allocator_may_return_null=1:max_allocation_size_mb=1024"
                          ":hard_rss_limit_mb=2048:fast_unwind_on_fatal=1");
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawn(&process_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0)
        process_ = -1;
    posix_spawn_file_actions_destroy(&files);
    if (process_ < 0)
        ADD_FAILURE() << "the program never ran";
}

Ending Started::waitForTheEnd() {
    Ending ending;
    int status = 0;
    if (process_ < 0 || waitpid(process_, &status, 0) != process_)
        return ending;
    ending.exited = WIFEXITED(status);
    ending.value = ending.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return ending;
}

#endif

// What a run's ending counts as.
struct Verdict {
    std::string kind;  // "exit 0", "exit 2", "exit 3", "other"
    std::string detail;
    bool debugger = false;
    bool ownCrash = false;
};

constexpr std::string_view crashLine = "nimbrel-sim: the module crashed (";

// `file` is the damaged file, whose name the crash line ends with.
Verdict judge(const Ending& ending, const std::string& file) {
    Verdict verdict;
    // Wine's words as it hands a crash to its debugger.
    verdict.debugger = ending.err.find("starting debugger") != std::string::npos ||
                       ending.err.find("Unhandled exception") != std::string::npos;
    const std::size_t crash = ending.err.find(crashLine);
    if (ending.exited && (ending.value == 0 || ending.value == 2)) {
        verdict.kind = "exit " + std::to_string(ending.value);
        if (ending.out.find("module version: unknown (") != std::string::npos)
            verdict.detail = "refused";
    } else if (ending.exited && ending.value == 3 && crash != std::string::npos) {
        verdict.kind = "exit 3";
        const std::size_t doing = ending.err.find(") ", crash);
        // Up to the file's path, which changes from one to the next.
        const std::size_t end =
            std::min(ending.err.find(" " + file, doing), ending.err.find('\n', doing));
        verdict.detail = ending.err.substr(doing + 2, end - doing - 2);
    } else {
        verdict.kind = "other";
        verdict.detail = describe(ending);
        verdict.ownCrash = !ending.exited ||
                           ending.err.find("in its own code") != std::string::npos ||
                           ending.err.find("Sanitizer") != std::string::npos;
    }
    return verdict;
}

// The counts of one way of playing the files, by kind.
struct Counts {
    std::map<std::string, int> kinds;
    std::map<std::string, int> details;
    int debuggers = 0;
    int ownCrashes = 0;

    void add(const Verdict& verdict) {
        ++kinds[verdict.kind];
        if (!verdict.detail.empty() && verdict.kind != "other")
            ++details[verdict.kind + ", " + verdict.detail];
        debuggers += verdict.debugger ? 1 : 0;
        ownCrashes += verdict.ownCrash ? 1 : 0;
    }
    std::string text() const {
        std::ostringstream out;
        for (const char* kind : {"exit 0", "exit 2", "exit 3", "other"})
            out << "  " << kind << ": " << (kinds.count(kind) != 0 ? kinds.at(kind) : 0) << "\n";
        for (const auto& [detail, count] : details)
            out << "    " << detail << ": " << count << "\n";
        out << "  debugger starts: " << debuggers << "\n"
            << "  crashes in nimbrel-sim's own code: " << ownCrashes << "\n";
        return out.str();
    }
};

TEST(DamagedModule, IsRefusedRunOrItsCrashNamedNeverAnythingElse) {
    const std::string module = readFile(NIMBREL_SHIPPED_MODULE);
    ASSERT_FALSE(module.empty()) << NIMBREL_SHIPPED_MODULE;
    const std::filesystem::path folder = std::filesystem::current_path() / "damaged_modules";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "lifecycle.nsim";
    std::ofstream(script) << "cars 2\nmatch offline\nboost 0 0.8\nload\nrun 0.5\n"
                             "set nimbrel_boost_range (10,90)\nrun 0.5\nrelease\nunload\n";

    const std::vector<Range> code = codeOf(module);
    std::mt19937 numbers(seed);
    Counts byVersion;
    Counts byScript;
    int failures = 0;
    for (int index = 0; index < damagedFiles; ++index) {
        const std::filesystem::path file =
            folder / ("damaged-" + std::to_string(index) + "-" +
                      std::filesystem::path(NIMBREL_SHIPPED_MODULE).filename().string());
        std::ofstream(file, std::ios::binary) << damaged(module, code, numbers);
        // The two ways at once: two cores are busy, and no more.
        Started version({"--module", file.string(), "--version"}, file.string() + ".version");
        Started played({"--module", file.string(), script.string()}, file.string() + ".script");
        const Ending versionEnding = version.wait();
        const Ending scriptEnding = played.wait();
        const Verdict versionVerdict = judge(versionEnding, file.string());
        const Verdict scriptVerdict = judge(scriptEnding, file.string());
        byVersion.add(versionVerdict);
        byScript.add(scriptVerdict);
        // What --version wrote before a crash reached its file.
        const bool versionKept =
            versionVerdict.kind != "exit 3" || versionEnding.out.starts_with("nimbrel-sim ");
        bool failed = false;
        for (const auto& [verdict, ending, how] :
             {std::tuple{versionVerdict, versionEnding, "--version"},
              std::tuple{scriptVerdict, scriptEnding, "the script"}}) {
            if (verdict.kind == "other" || verdict.debugger) {
                ADD_FAILURE() << file.filename().string() << ", " << how << ": " << verdict.detail
                              << "\n"
                              << ending.err.substr(0, 2000);
                failed = true;
            }
        }
        if (!versionKept) {
            ADD_FAILURE() << file.filename().string()
                          << ": --version lost what it wrote before the crash:\n"
                          << versionEnding.out;
            failed = true;
        }
        // Kept for a look when its runs fail.
        if (failed)
            ++failures;
        else
            std::filesystem::remove(file);
    }
    std::cout << damagedFiles << " damaged files, " << flipsPerFile
              << " bytes outside the code flipped in each, seed " << seed << "\n--version:\n"
              << byVersion.text() << "load, run and unload:\n"
              << byScript.text();
    if (failures == 0)
        std::filesystem::remove_all(folder);
}

}  // namespace
