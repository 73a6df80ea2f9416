// Names a crash in the module's code, or in the system loader on its file, and ends the program.
#pragma once

namespace nimbrel_sim {

// From now on until the process ends, a crash while the host runs a
// module's code or the system loader on a module's file (sim::ModuleCall)
// ends the program with one line on standard error, which says what the
// host was doing, and status 3 (crashedInTheModule): on Linux a signal of a
// fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) or SIGABRT, on
// Windows an exception that nothing handles. The kept terminal is put back
// and the leftover file removed first. The handler writes with the system's
// own write, and nothing else: what the program wrote before reaches its
// file or pipe only if it was flushed. A crash anywhere else is
// nimbrel-sim's own, and ends the program as it would have without this (on
// Windows with the exception's code). On Windows no debugger is started for
// the program either way: under Wine one would wait for the loader's lock
// for good. Once a process.
void reportModuleCrashes();

}  // namespace nimbrel_sim
