// What a Windows module imports that the loaded SDK does not export.
#pragma once

#include <filesystem>
#include <string>

namespace module_loader {

// What a Windows module file imports that the DLLs already loaded in this
// process do not export, as a reason for refusing it ("pluginsdk.dll lacks
// the import NAME"); empty when nothing is missing. The host's SDK is loaded
// before any module, so a call that it lacks is found here before any of the
// module's code runs. Windows refuses such a file with a message that names
// no symbol, and Wine loads it and ends the program at the first call. An
// import from a DLL not loaded yet is left to the loader, and so is a file
// that is no image.
std::string missingImports(const std::filesystem::path& path);

}  // namespace module_loader
