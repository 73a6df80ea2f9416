// What in a shared library file the system loader would trust, checked before it sees the file.
#pragma once

#include <span>
#include <string>

namespace module_loader {

// Why the system loader must not be given this shared library file, as a
// reason for refusing it ("it is built for AArch64, this host is x86-64");
// empty when nothing is found. The loader trusts what the file says: a
// segment past the file's end is mapped all the same, and reading it later
// ends the process (SIGBUS); offsets in the dynamic section, the symbol and
// version tables and the relocations are followed without a bound. So this
// checks, on the file's bytes alone, that the file is a shared library of
// this host's machine and class, that every segment lies inside the file and
// the image, and that every table the loader reads, every name those tables
// point to and every place a relocation writes to lies inside the image.
// What a relocation writes, and the module's own code, cannot be checked
// before it runs.
std::string elfFileProblem(std::span<const unsigned char> file);

}  // namespace module_loader
