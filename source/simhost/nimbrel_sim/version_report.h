// What --version prints.
#pragma once

#include <filesystem>
#include <ostream>

namespace nimbrel_sim {

// What --version prints: this program's version, the module file it would
// load and the version its descriptor gives. The module is opened and its
// descriptor checked as the host does, but no plug-in object is made. A module
// that is missing or refused is reported with the reason, not raised: the
// program's own version is still worth knowing.
void reportVersions(std::ostream& out, const std::filesystem::path& module);

}  // namespace nimbrel_sim
