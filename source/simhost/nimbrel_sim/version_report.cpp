// Writes what --version prints, from the module's descriptor.
#include "version_report.h"

#include "module_host/module_host.h"
#include "sim/world.h"

namespace nimbrel_sim {

void reportVersions(std::ostream& out, const std::filesystem::path& module) {
    // The last label is left without a line end, because either the reason for a failure or the
    // version completes that line.
    out << "nimbrel-sim " << NIMBREL_VERSION << "\n"
        << "module: " << module.string() << "\n"
        << "module version: ";
    // The host is built on this world, so the world is declared first and destroyed last.
    sim::World world;
    module_host::ModuleHost host(world);
    try {
        host.open(module);
    } catch (const module_host::HostError& error) {
        out << "unknown (" << error.what() << ")\n";
        return;
    }
    const char* version = host.descriptor().version;
    out << (version != nullptr ? module_host::quotedModuleText(version) : "none") << "\n";
}

}  // namespace nimbrel_sim
