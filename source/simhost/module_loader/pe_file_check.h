// What in a DLL file the Windows loader would trust, checked before it sees the file.
#pragma once

#include <span>
#include <string>

namespace module_loader {

// Why the Windows loader must not be given this DLL file, as a reason for
// refusing it ("it is built for ARM64, this host is x86-64"); empty when
// nothing is found. The loader follows the file's offsets without a bound,
// and a fault in it while it holds its lock can hang the process for good.
// So this checks, on the file's bytes alone, that the file is a DLL of this
// host's machine and class, that every section lies inside the file and the
// image, and that the tables the loader reads (the imports and every name
// they point to, the exports, the base relocations and the places they
// write to) and the entry point lie inside the image. What a relocation
// writes, and the module's own code, cannot be checked before it runs.
std::string peFileProblem(std::span<const unsigned char> file);

}  // namespace module_loader
