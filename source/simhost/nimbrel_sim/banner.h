// The prompt's greeting line.
#pragma once

#include <filesystem>
#include <string>

namespace nimbrel_sim {

// The line that greets a person at the prompt: this program's version, the
// module file that load would open, and how to get help and how to leave.
// The module beside the program is named by its file name, and one named on
// the command line from the current directory when it lies below it, so that
// the line fits a terminal.
std::string bannerText(const std::filesystem::path& module, bool besideTheProgram);

}  // namespace nimbrel_sim
