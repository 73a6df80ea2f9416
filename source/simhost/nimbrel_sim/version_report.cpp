// Writes what --version prints, from the module's descriptor.
#include "version_report.h"

#include <optional>
#include <string_view>

#include "module_host/module_host.h"
#include "sim/world.h"

namespace nimbrel_sim {

void reportVersions(std::ostream& out, const std::filesystem::path& module) {
    out << "nimbrel-sim " << NIMBREL_VERSION << "\n"
        << "module: " << module_loader::pathText(module) << "\n";
    // What is known so far is written before the module's file is loaded: a
    // crash there ends the program with it said.
    out.flush();
    sim::World world;
    module_host::ModuleHost host(world);
    std::optional<std::string_view> version;
    try {
        host.open(module);
        version = module_host::moduleText(host.library(), host.descriptor().version, "version");
    } catch (const module_host::HostError& error) {
        out << "module version: unknown (" << error.what() << ")\n";
        return;
    }
    out << "module version: " << (version ? module_host::quotedModuleText(*version) : "none")
        << "\n";
}

}  // namespace nimbrel_sim
