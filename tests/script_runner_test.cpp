// A nimbrel-sim session at the prompt ends at a host fault, as a real host
// would, even when the module catches what the host throws at it.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "module_loader/module_library.h"
#include "script/errors.h"
#include "script/line_source.h"
#include "script/runner.h"

using namespace nimbrel_sim;

namespace {

// Lines as a person would type them at the prompt.
class TypedLines final : public LineSource {
public:
    explicit TypedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    std::optional<std::string> nextLine() override {
        if (read_ == lines_.size())
            return std::nullopt;
        return lines_[read_++];
    }
    bool interactive() const override { return true; }

    std::size_t read() const { return read_; }

private:
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
};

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
    EXPECT_EQ(err.str(), "<stdin>:5: 3.100000: the module called SetHidden2 on a null car\n");
    EXPECT_EQ(lines.read(), 5u) << "the session read on past the fault";
    EXPECT_EQ(out.str(), "");
}

}  // namespace
