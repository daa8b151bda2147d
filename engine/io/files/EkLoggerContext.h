#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

// The clocks the daily log file reads; tests put their own in place.
class CEkLoggerClock {
public:
    virtual ~CEkLoggerClock() = default;
    // Local calendar time now; false when the conversion fails.
    virtual bool localTime(std::tm* out) const;
    // The monotonic clock in nanoseconds.
    virtual int64_t monotonicNanoseconds() const;
};

// The daily log file: the file sink of the engine log. Callers only format,
// lock once and append to a queue; a worker thread of its own writes the
// lines to "<folder>/log/rezevuriruro(<date>).log", starting a new file every
// local calendar day.
class CEkLoggerContext {
public:
    // The process-wide logger, created with its worker on first use; null once
    // it has been destroyed at process exit (it is never created again).
    static CEkLoggerContext* instance();

    // An empty folder means the application-data location. The clock must
    // outlive the logger; null means the system's clocks.
    explicit CEkLoggerContext(const CEkString& folder = CEkString(),
                              const CEkLoggerClock* clock = nullptr);
    // Writes every line still queued, then closes the file.
    ~CEkLoggerContext();
    CEkLoggerContext(const CEkLoggerContext&) = delete;
    CEkLoggerContext& operator=(const CEkLoggerContext&) = delete;

    // Queues "[%Y-%m-%d %H:%M:%S] " + text for the file; empty text is dropped.
    void log(const char* text);

private:
    void run();
    void checkDayAndFlush(bool timedOut);
    void writeLines(const std::vector<CEkByteArray>& lines);
    bool openLogFile();

    const CEkLoggerClock* m_clock;
    CEkString m_tag;
    CEkString m_folder;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::vector<CEkByteArray> m_queue;

    // Worker only.
    std::FILE* m_file = nullptr;
    int m_fileYear = 0, m_fileMonth = 0, m_fileDay = 0;
    int64_t m_lastFlush = 0;
    bool m_openFailed = false;
    int64_t m_lastFailedOpen = 0;

    std::thread m_worker;
};

// Sends messages flagged for the file to the process-wide daily log file.
// Called once at program start-up, before the first such message.
void EkInstallDailyLogFile();
