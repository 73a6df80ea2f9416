// Marks code that a crash handler runs, which the sanitizers must leave unchecked.
#pragma once

// A damaged module may upset the sanitizers' record of which memory may be
// read (its own table of globals poisons what it likes): a handler that read
// through their checks would fault inside the report of the crash it is to
// name.
#if defined(__GNUC__)
#define NIMBREL_CRASH_HANDLER_CODE __attribute__((no_sanitize("address", "undefined")))
#else
#define NIMBREL_CRASH_HANDLER_CODE
#endif
