// The prompt for a person at a terminal, one of the line sources.
#pragma once

#include <memory>
#include <string_view>

#include "console/line_source.h"

namespace nimbrel_sim {

// The prompt for a person at a terminal. It is written to the terminal, not
// to standard output, so that redirected output holds only the session's.
// With line editing where the platform has libedit: the arrows move and
// recall the session's earlier lines, Ctrl-C drops the line being typed,
// Ctrl-D on an empty line ends the input. Elsewhere, plain lines as the
// console reads them.
class Prompt final : public LineSource {
public:
    // `banner`, unless empty, greets the person first, on the terminal.
    explicit Prompt(std::string_view banner = {});
    ~Prompt();
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;

    std::optional<std::string> nextLine() override;
    bool interactive() const override { return true; }
    std::FILE* watchedTerminal() const override;

    // The platform's line editor; its key functions reach it from C.
    struct Editor;

private:
    std::unique_ptr<Editor> editor_;
};

}  // namespace nimbrel_sim
