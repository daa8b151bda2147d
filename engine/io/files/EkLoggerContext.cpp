#include "engine/io/files/EkLoggerContext.h"

#include "engine/core/log/EkDebugOutput.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkStandardLocations.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace {

constexpr auto kWaitForLines = std::chrono::seconds(10);
constexpr int64_t kFlushInterval = 10'000'000'000;     // nanoseconds
constexpr int64_t kRetryAfterFailure = 30'000'000'000; // nanoseconds

const CEkLoggerClock g_systemClock;

// Cleared when the process-wide logger is destroyed at exit.
std::atomic<bool> g_instanceAlive{false};

// Local calendar fields; all zero when the conversion fails.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

LocalTime localNow(const CEkLoggerClock& clock)
{
    std::tm t{};
    if (!clock.localTime(&t))
        return {};
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

} // namespace

bool CEkLoggerClock::localTime(std::tm* out) const
{
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, out) != nullptr;
}

int64_t CEkLoggerClock::monotonicNanoseconds() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CEkLoggerContext* CEkLoggerContext::instance()
{
    struct Holder {
        Holder()
        {
            // The worker looks the folder up at every open, also while it
            // writes its last lines at exit (a new day's file, say). Asking
            // once now makes the toolkit's own statics behind that lookup
            // older than this logger, so they are destroyed after it.
            EkWritableLocation(EkAppDataLocation);
            g_instanceAlive.store(true, std::memory_order_release);
        }
        ~Holder() { g_instanceAlive.store(false, std::memory_order_release); }
        CEkLoggerContext context;
    };
    static Holder holder;
    return g_instanceAlive.load(std::memory_order_acquire) ? &holder.context : nullptr;
}

CEkLoggerContext::CEkLoggerContext(const CEkString& folder, const CEkLoggerClock* clock)
    : m_clock(clock ? clock : &g_systemClock), m_tag("rezevuriruro"), m_folder(folder)
{
    m_worker = std::thread(&CEkLoggerContext::run, this);
}

CEkLoggerContext::~CEkLoggerContext()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void CEkLoggerContext::log(const char* text)
{
    if (!text || !*text)
        return;
    const LocalTime t = localNow(*m_clock);
    char stamp[64];
    const int stampLength = std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d %02d:%02d:%02d] ",
                                          t.year, t.month, t.day, t.hour, t.minute, t.second);
    // One allocation per line: the caller's whole cost is this, one format
    // and one lock.
    const size_t textLength = std::strlen(text);
    CEkByteArray line(stampLength + int(textLength), CEkByteArray::Uninitialized);
    char* out = line.data();
    std::memcpy(out, stamp, size_t(stampLength));
    std::memcpy(out + stampLength, text, textLength);

    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(line));
    }
    if (wasEmpty)
        m_wake.notify_one();
}

void CEkLoggerContext::run()
{
    m_lastFlush = m_clock->monotonicNanoseconds();
    std::vector<CEkByteArray> lines;
    for (;;) {
        bool timedOut = false;
        bool stopping;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_queue.empty() && !m_stop)
                timedOut = !m_wake.wait_for(lock, kWaitForLines,
                                            [this] { return !m_queue.empty() || m_stop; });
            stopping = m_stop;
            lines.swap(m_queue);
        }
        checkDayAndFlush(timedOut);
        // Lines queued before the stop are still written.
        writeLines(lines);
        lines.clear();
        if (stopping)
            break;
    }
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void CEkLoggerContext::checkDayAndFlush(bool timedOut)
{
    const int64_t now = m_clock->monotonicNanoseconds();
    if (!m_file || (!timedOut && now - m_lastFlush < kFlushInterval))
        return;
    std::fflush(m_file);
    const LocalTime t = localNow(*m_clock);
    if (t.year != m_fileYear || t.month != m_fileMonth || t.day != m_fileDay) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_lastFlush = now;
}

void CEkLoggerContext::writeLines(const std::vector<CEkByteArray>& lines)
{
    if (lines.empty() || (!m_file && !openLogFile()))
        return; // without a file the lines are dropped
    for (const CEkByteArray& line : lines) {
        std::fwrite(line.constData(), 1, size_t(line.size()), m_file);
        std::fputc('\n', m_file);
    }
}

bool CEkLoggerContext::openLogFile()
{
    const int64_t now = m_clock->monotonicNanoseconds();
    if (m_openFailed && now - m_lastFailedOpen < kRetryAfterFailure)
        return false;

    const LocalTime t = localNow(*m_clock);
    CEkString folder =
        (m_folder.isEmpty() ? EkWritableLocation(EkAppDataLocation) : m_folder) + "/log/";
    CEkDir::mkpath(folder);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
    const CEkByteArray path = (folder + CEkString("%1(%2).log").arg(m_tag).arg(date)).toLocal8Bit();

    m_file = std::fopen(path.constData(), "ab");
    if (!m_file) {
        m_openFailed = true;
        m_lastFailedOpen = now;
        CEkByteArray message("Failed to create log file: ");
        message += path;
        message += '\n';
        EkOutputDebugString(message.constData());
        return false;
    }
    m_fileYear = t.year;
    m_fileMonth = t.month;
    m_fileDay = t.day;
    m_openFailed = false;
    m_lastFlush = now;
    return true;
}

void EkInstallDailyLogFile()
{
    EkSetLogFileWriter([](const char* text) {
        if (CEkLoggerContext* logger = CEkLoggerContext::instance())
            logger->log(text);
    });
}
