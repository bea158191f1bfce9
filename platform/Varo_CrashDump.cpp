#include "platform/Varo_CrashDump.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Varo_CrashDump {

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const char kDumpFileName[] = "CrashDumpFile.dmp";

// Filled at install time: the handler must not allocate or look anything up.
char dumpPath[4096];
// Big enough for the unwinder and backtrace_symbols_fd after a stack overflow.
alignas(16) char alternateStack[128 * 1024];
// The thread whose failure is being dumped (0: none yet). Lock-free, so the
// handler may use it.
std::atomic<long> dumpingThread{0};
static_assert(std::atomic<long>::is_always_lock_free, "the crash handler needs a lock-free flag");

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, unsigned long long value, unsigned base)
{
    char digits[32];
    size_t at = sizeof digits;
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    writeAll(fd, digits + at, sizeof digits - at);
}

} // namespace

void installCrashHandler()
{
    char exe[sizeof dumpPath];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    dumpPath[0] = '\0';
    if (length > 0) {
        exe[length] = '\0';
        if (const char *slash = std::strrchr(exe, '/')) {
            const size_t folder = size_t(slash - exe) + 1;
            if (folder + sizeof kDumpFileName <= sizeof dumpPath) {
                std::memcpy(dumpPath, exe, folder);
                std::memcpy(dumpPath + folder, kDumpFileName, sizeof kDumpFileName);
            }
        }
    }

    // The first backtrace() loads the unwinder, which allocates; do it now.
    void *frame[1];
    ::backtrace(frame, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {};
    action.sa_sigaction = crashDumpFilter;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);

    lockExceptionFilter();
}

void crashDumpFilter(int signal, siginfo_t *info, void *)
{
    const long self = ::syscall(SYS_gettid);
    long none = 0;
    if (dumpingThread.compare_exchange_strong(none, self)) {
        if (dumpPath[0] != '\0')
            writeMiniDump(dumpPath, signal, info);
        writeText(STDERR_FILENO, "Fatal Error\n");
    } else if (none != self) {
        // Another thread is writing the dump and will end the process; a
        // second writer would spoil the file.
        for (;;)
            ::pause();
    }
    // Else this thread failed again while dumping: end at once.

    // Die of the same signal: it stays blocked until the handler returns and
    // is then delivered with the default action.
    struct sigaction fallback
    {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void writeMiniDump(const char *path, int signal, const siginfo_t *info)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    writeText(fd, "Varo crash dump\nSignal: ");
    writeNumber(fd, unsigned(signal), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\nProcess: ");
    writeNumber(fd, unsigned(::getpid()), 10);
    writeText(fd, "\nThread: ");
    writeNumber(fd, (unsigned long long)::syscall(SYS_gettid), 10);
    if (info) {
        writeText(fd, "\nCode: ");
        writeNumber(fd, (unsigned long long)(unsigned)info->si_code, 10);
        writeText(fd, "\nAddress: 0x");
        writeNumber(fd, (unsigned long long)(uintptr_t)info->si_addr, 16);
    }
    writeText(fd, "\nBacktrace:\n");

    void *frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, fd);
    ::close(fd);
}

int lockExceptionFilter()
{
    return 0;
}

} // namespace Varo_CrashDump
