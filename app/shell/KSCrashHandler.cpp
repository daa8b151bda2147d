/*
 * Writes a text dump when a fatal signal arrives, then lets that signal end the process.
 * Installation fills the static folder, UTC offset and alternate stack first and registers the
 * handler last, so the handler finds them ready. The handler then makes the folder, builds a dated
 * file name and streams signal data, registers, stack addresses and the memory map through
 * DumpWriter. A failure in any of these steps only costs dump content: control still reaches the
 * removal of partial export files and the final raise.
 */
#include "app/shell/KSCrashHandler.h"

#include "engine/export/EkStagedOutputFile.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

// Everything the handler needs is prepared here, so that it allocates nothing.
char g_folder[PATH_MAX];
long g_utcOffsetSeconds = 0;
// Static because the kernel keeps using this memory after installation returns. The handler's path
// buffers, frame array and the writer's 4096-byte buffer have to fit in it together.
alignas(16) char g_alternateStack[64 * 1024];

// A small fixed buffer of text, flushed to a descriptor; no allocation.
class DumpWriter {
public:
    explicit DumpWriter(int fd) : m_fd(fd) {}
    // Text still in the buffer is written here, so the writer must go out of scope before its
    // descriptor is closed; writeDump sees to that by returning before the handler calls close.
    ~DumpWriter() { flush(); }

    void text(const char* s)
    {
        while (*s)
            put(*s++);
    }
    void hex(uintptr_t value)
    {
        text("0x");
        // Two digits a byte is the most a value can need. They come out lowest first and are put
        // in reverse: 0x1f is stored as 'f', '1'. The do loop makes zero print as 0x0.
        char digits[2 * sizeof(uintptr_t)];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value);
        while (n)
            put(digits[--n]);
    }
    void decimal(long value)
    {
        if (value < 0) {
            put('-');
            value = -value;
        }
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        while (n)
            put(digits[--n]);
    }
    void line(const char* name, uintptr_t value)
    {
        text(name);
        put(' ');
        hex(value);
        put('\n');
    }
    void copyFile(const char* path)
    {
        // The file is read straight into the same buffer, so pending text has to leave first or it
        // would be overwritten.
        flush();
        const int in = open(path, O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return;
        ssize_t n;
        while ((n = read(in, m_buffer, sizeof(m_buffer))) > 0) {
            m_used = size_t(n);
            flush();
        }
        close(in);
    }

private:
    void put(char c)
    {
        if (m_used == sizeof(m_buffer))
            flush();
        m_buffer[m_used++] = c;
    }
    void flush()
    {
        size_t done = 0;
        while (done < m_used) {
            // A write may take only part of the data, so the loop goes on from done. An
            // interrupted call is tried again; after any other failure the rest of the buffer is
            // dropped, so that put always finds room.
            const ssize_t n = write(m_fd, m_buffer + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        m_used = 0;
    }

    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
};

void appendTwoDigits(char*& out, int value)
{
    *out++ = char('0' + value / 10 % 10);
    *out++ = char('0' + value % 10);
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long days, int* year, int* month, int* day)
{
    // Counts from 1 March of year 0 instead, which puts the leap day at the end of the counted
    // year. Eras are 400 years, or 146097 days, long.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March = 0. Day 0 of 1970 gives day 306 of the counted year, so mp is 10,
    // the month January and the day 1; January and February then add one to the year, 1969 to
    // 1970.
    const long mp = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yearOfEra + era * 400 + (*month <= 2));
}

// "<folder>/yyyy-MM-dd-HH-mm-ss" + "KestrelCrash.dmp" in local time, using
// the offset from UTC taken at installation (localtime is not signal-safe).
void formatDumpPath(char* out, size_t size)
{
    const long local = long(time(nullptr)) + g_utcOffsetSeconds;
    long days = local / 86400;
    long seconds = local % 86400;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest: -1 becomes
    // second 86399 of day -1.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    int year, month, day;
    civilFromDays(days, &year, &month, &day);
    char name[40];
    char* p = name;
    *p++ = '/';
    appendTwoDigits(p, year / 100);
    appendTwoDigits(p, year % 100);
    *p++ = '-';
    appendTwoDigits(p, month);
    *p++ = '-';
    appendTwoDigits(p, day);
    *p++ = '-';
    appendTwoDigits(p, int(seconds / 3600));
    *p++ = '-';
    appendTwoDigits(p, int(seconds / 60 % 60));
    *p++ = '-';
    appendTwoDigits(p, int(seconds % 60));
    *p = '\0';
    const size_t folderLength = strnlen(g_folder, sizeof(g_folder));
    const char suffix[] = "KestrelCrash.dmp";
    // The size of suffix includes its terminating null. A path that does not fit is returned
    // empty, which makes the handler skip the dump.
    if (folderLength + strlen(name) + sizeof(suffix) > size) {
        out[0] = '\0';
        return;
    }
    memcpy(out, g_folder, folderLength);
    memcpy(out + folderLength, name, strlen(name));
    memcpy(out + folderLength + strlen(name), suffix, sizeof(suffix));
}

// mkdir -p on a fixed buffer.
void makeFolders(const char* path)
{
    char partial[PATH_MAX];
    const size_t length = strnlen(path, sizeof(partial) - 1);
    memcpy(partial, path, length);
    partial[length] = '\0';
    // Starting at 1 avoids an empty path for the leading slash, and running up to length makes the
    // last folder too. For "/home/u/log" the calls are "/home", "/home/u" and "/home/u/log".
    // Results are ignored, since folders that exist also report an error; a real failure shows
    // when the dump is opened.
    for (size_t i = 1; i <= length; ++i) {
        if (partial[i] == '/' || partial[i] == '\0') {
            const char saved = partial[i];
            partial[i] = '\0';
            mkdir(partial, 0755);
            partial[i] = saved;
        }
    }
}

void writeRegisters(DumpWriter& out, const void* context)
{
#if defined(__x86_64__)
    const auto& r = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    const struct {
        const char* name;
        int index;
    } registers[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
                     {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                     {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
                     {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                     {"r15", REG_R15}, {"eflags", REG_EFL}};
    for (const auto& reg : registers)
        out.line(reg.name, uintptr_t(r[reg.index]));
#elif defined(__aarch64__)
    const auto& m = static_cast<const ucontext_t*>(context)->uc_mcontext;
    out.line("pc", m.pc);
    out.line("sp", m.sp);
    for (int i = 0; i < 31; ++i) {
        // Numbers have two digits, so register 7 is written as "x07".
        char name[4] = {'x', char('0' + i / 10), char('0' + i % 10), '\0'};
        out.line(name, m.regs[i]);
    }
#else
    (void)out;
    (void)context;
#endif
}

void writeDump(int fd, int signal, const siginfo_t* info, const void* context)
{
    DumpWriter out(fd);
    out.text(kKSCrashDumpMagic);
    out.text("\nsignal ");
    out.decimal(signal);
    out.text("\ncode ");
    out.decimal(info ? info->si_code : 0);
    out.text("\n");
    out.line("address", info ? uintptr_t(info->si_addr) : 0);
    if (context)
        writeRegisters(out, context);
    out.text("frames\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i) {
        out.hex(uintptr_t(frames[i]));
        out.text("\n");
    }
    out.text("maps\n");
    // The frames are plain run-time addresses; the map tells which module each belongs to and at
    // what offset.
    out.copyFile("/proc/self/maps");
}

} // namespace

void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (g_folder[0]) {
        makeFolders(g_folder);
        char path[PATH_MAX];
        formatDumpPath(path, sizeof(path));
        // An empty path or a failed open gives -1, and only the dump is left out.
        const int fd = path[0] ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
        if (fd >= 0) {
            writeDump(fd, signal, info, context);
            close(fd);
        }
    }
    // No destructor runs after a crash: an export's hidden partial file,
    // as large as the export had come to, would stay behind unseen.
    EkRemoveUnfinishedOutputFiles();
    errno = savedErrno;
    // The handler was installed with SA_RESETHAND: the default action ends
    // the process once the signal, blocked while we run, is delivered.
    raise(signal);
}

void KSInstallCrashHandler(const char* documentsFolder)
{
    const char suffix[] = "/log";
    const size_t length = strnlen(documentsFolder, sizeof(g_folder));
    // A folder too long for the buffer leaves g_folder as it was, empty on a first call, and the
    // handler then writes no dump.
    if (length + sizeof(suffix) <= sizeof(g_folder)) {
        memcpy(g_folder, documentsFolder, length);
        memcpy(g_folder + length, suffix, sizeof(suffix));
    }

    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace loads the unwinder; do it now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    // With a stack of its own the handler can run even when the crash came from exhausting the
    // normal one. The setting holds for the calling thread.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = TopLevelExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}
