#include "tests/support/EkCrashStack.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kMaxFrames = 64;
// A report that hangs (a lock another thread held at the crash) ends the
// process after this long rather than stalling the test run.
constexpr unsigned kReportSeconds = 30;

// Filled at installation: the handler should need as little as it can.
char g_executable[PATH_MAX];
char g_addr2line[PATH_MAX];
// A stack overflow leaves the main thread no stack of its own to report on.
alignas(16) char g_alternateStack[64 * 1024];

void printText(const char* text)
{
    for (size_t done = 0, size = strlen(text); done < size;) {
        const ssize_t n = write(STDERR_FILENO, text + done, size - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// One frame: its module and offset, then addr2line's function, file and
// line (several lines where calls were inlined), on stderr.
void printFrame(int index, uintptr_t address)
{
    Dl_info info{};
    const bool known = dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fbase;
    // The loader names the program as it was started, maybe relatively;
    // /proc/self/exe would name addr2line once the child has started it.
    const char* module =
        known && info.dli_fname && info.dli_fname[0] == '/' ? info.dli_fname : g_executable;
    const uintptr_t offset = known ? address - uintptr_t(info.dli_fbase) : address;
    char line[PATH_MAX + 64];
    snprintf(line, sizeof line, "#%-2d %s+0x%zx: ", index, module, size_t(offset));
    printText(line);
    char hexOffset[24];
    snprintf(hexOffset, sizeof hexOffset, "0x%zx", size_t(offset));
    // Demangled function names, inlined calls, one line each, from `module`.
    char options[] = "-Cfipe";
    char* const arguments[] = {g_addr2line, options, const_cast<char*>(module), hexOffset, nullptr};
    // The child only calls what is safe after a fork in a threaded process.
    const pid_t child = g_addr2line[0] ? fork() : -1;
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(g_addr2line, arguments);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        printText("(addr2line gave nothing)\n");
}

void onCrash(int signal, siginfo_t* info, void* context)
{
    struct sigaction deadline {};
    deadline.sa_handler = SIG_DFL;
    sigaction(SIGALRM, &deadline, nullptr);
    alarm(kReportSeconds);
    const auto* interrupted = static_cast<const ucontext_t*>(context);
    const uintptr_t instruction = uintptr_t(interrupted->uc_mcontext.gregs[REG_RIP]);
    char header[160];
    snprintf(header, sizeof header,
             "\n*** SIG%s at address %p, instruction %p, thread %ld; its stack: ***\n",
             sigabbrev_np(signal), info->si_addr, reinterpret_cast<void*>(instruction),
             long(gettid()));
    printText(header);

    // backtrace() starts in this handler and the kernel's return trampoline;
    // the interrupted code follows from the faulting instruction on, its
    // callers given by return addresses, one past their calls.
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    int interruptedFrame = 0;
    while (interruptedFrame < count && uintptr_t(frames[interruptedFrame]) != instruction)
        ++interruptedFrame;
    // Without the interrupted frame in the list, all but this handler's own.
    if (interruptedFrame == count)
        interruptedFrame = 0;
    printFrame(0, instruction);
    for (int i = interruptedFrame + 1; i < count; ++i)
        printFrame(i - interruptedFrame, uintptr_t(frames[i]) - 1);
    printText("*** end of stack ***\n");

    // The handler is reset to the default: the signal, pending until this
    // returns, ends the process as it would have without the report.
    raise(signal);
}

// The first addr2line on the search path, or an empty path.
void findAddr2line()
{
    const char* path = getenv("PATH");
    for (std::string folders = path ? path : "/usr/bin"; !folders.empty();) {
        const size_t end = folders.find(':');
        const std::string candidate = folders.substr(0, end) + "/addr2line";
        if (access(candidate.c_str(), X_OK) == 0 && candidate.size() < sizeof g_addr2line) {
            candidate.copy(g_addr2line, candidate.size());
            return;
        }
        folders.erase(0, end == std::string::npos ? folders.size() : end + 1);
    }
}

} // namespace

void EkPrintStackOnCrash()
{
    const ssize_t length = readlink("/proc/self/exe", g_executable, sizeof g_executable - 1);
    g_executable[length > 0 ? length : 0] = '\0';
    findAddr2line();
    // The first backtrace() loads the unwinder: done here, not in a crash.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}
