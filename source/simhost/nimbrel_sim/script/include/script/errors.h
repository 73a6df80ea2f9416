// The program's exit statuses, and the error that a script line makes.
#pragma once

#include <stdexcept>

namespace nimbrel_sim {

// The program's exit statuses.
enum ExitStatus : int {
    ranToTheEnd = 0,
    expectationFailed = 1,
    rejected = 2,  // usage, an unreadable script, a bad line, or a module the host refuses
    crashedInTheModule = 3,  // a crash while the module's code or the system loader ran
};

// A line the program cannot run: an unknown command or bad arguments.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An `expect` that does not hold; the text reads "expected …, got …".
class ExpectationFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nimbrel_sim
