#pragma once
// Crash dump for Linux: the fatal signals write "CrashDumpFile.dmp" beside the
// executable (signal, thread, fault address, backtrace), say "Fatal Error" on
// standard error and end the process with the same signal, so a parent or the
// service manager still sees how it died.

#include <csignal>

namespace Varo_CrashDump {

// Installs crashDumpFilter for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on
// an alternate stack (a stack overflow still dumps). Call first in main: the
// dump path and the unwinder are prepared here, not in the handler.
void installCrashHandler();

// The handler of the fatal signals; does not return to the faulting code.
void crashDumpFilter(int signal, siginfo_t *info, void *context);

// Writes the dump to path, replacing an older one. Async-signal-safe: only
// open/write/close and backtrace_symbols_fd.
void writeMiniDump(const char *path, int signal, const siginfo_t *info);

// Linux has no way to stop later code from replacing signal handlers: nothing
// is attempted and 0 is returned.
int lockExceptionFilter();

} // namespace Varo_CrashDump
