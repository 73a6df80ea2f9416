// Writes the greeting of the prompt.
#include "banner.h"

#include <system_error>

#include "module_loader/module_library.h"

namespace nimbrel_sim {

std::string bannerText(const std::filesystem::path& module, bool besideTheProgram) {
    std::filesystem::path shown = module;
    std::error_code error;
    // With the error_code overload, an unreadable current directory does not throw; the path then
    // shows as given.
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (besideTheProgram) {
        shown = module.filename();
    } else if (!error) {
        // Compares text alone: from /a, /a/b/m.so shows as b/m.so, while /c/m.so gives ../c/m.so
        // and stays whole. A relative module gives an empty result and stays as it is.
        const std::filesystem::path below = module.lexically_relative(here);
        if (!below.empty() && *below.begin() != "..")
            shown = below;
    }
    return "nimbrel-sim " NIMBREL_VERSION ", module " + module_loader::pathText(shown) +
           "; type help, or quit or Ctrl-D to end";
}

}  // namespace nimbrel_sim
