#include "engine/core/log/EkMessageLogger.h"

#include "engine/core/log/EkDebugOutput.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kMessageBufferSize = 1024;

std::atomic<int> g_filterLevel{3};
std::atomic<bool> g_toFileForAll{false};
std::atomic<EkLogFileWriter> g_fileWriter{nullptr};

// The second sink's own filter: never changed, kept apart from the main one.
constexpr int kDebugLogFilterLevel = 3;

} // namespace

int EkLogFilterLevel()
{
    return g_filterLevel.load(std::memory_order_relaxed);
}
void EkSetLogFilterLevel(int level)
{
    g_filterLevel.store(level, std::memory_order_relaxed);
}

bool EkLogLevelAdmitted(int level, int filter)
{
    switch (filter) {
    case 0:
        return false;
    case 1:
        return level == EkLogCritical;
    case 2:
        return level == EkLogWarning || level == EkLogCritical;
    default:
        return filter >= 3;
    }
}

bool EkLogToFileForAll()
{
    return g_toFileForAll.load(std::memory_order_relaxed);
}
void EkSetLogToFileForAll(bool enabled)
{
    g_toFileForAll.store(enabled, std::memory_order_relaxed);
}

EkLogFileWriter EkSetLogFileWriter(EkLogFileWriter writer)
{
    return g_fileWriter.exchange(writer, std::memory_order_acq_rel);
}

void EkWriteLogMessage(const char* text, int level, bool toFile)
{
    if (!EkLogLevelAdmitted(level, EkLogFilterLevel()))
        return;
    if ((toFile || EkLogToFileForAll()) && text) {
        if (EkLogFileWriter writer = g_fileWriter.load(std::memory_order_acquire))
            writer(text);
    }
    std::string line = text ? text : "";
    line += '\n';
    EkOutputDebugString(line.c_str());
}

void EkWriteLogMessageWithContext(const char* text, int level, const char* file, int line,
                                  const char* function, bool toFile)
{
    if (!EkLogLevelAdmitted(level, EkLogFilterLevel()))
        return;
    char buffer[kMessageBufferSize];
    std::snprintf(buffer, sizeof buffer, "%s(%d), %s: %s", file ? file : "", line,
                  function ? function : "", text ? text : "");
    EkWriteLogMessage(buffer, level, toFile);
}

void CEkMessageLogger::write(int level, const char* format, va_list args) const
{
    char buffer[kMessageBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (m_file)
        EkWriteLogMessageWithContext(buffer, level, m_file, m_line, m_function, m_toFile);
    else
        EkWriteLogMessage(buffer, level, m_toFile);
}

#define EK_LOGGER_LEVEL_CALL(name, level)                                                          \
    void CEkMessageLogger::name(const char* format, ...) const                                     \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        write(level, format, args);                                                                \
        va_end(args);                                                                              \
    }

EK_LOGGER_LEVEL_CALL(debug, EkLogDebug)
EK_LOGGER_LEVEL_CALL(warning, EkLogWarning)
EK_LOGGER_LEVEL_CALL(critical, EkLogCritical)

#undef EK_LOGGER_LEVEL_CALL

void EkDebugLogWrite(const char* text, int level)
{
    if (!EkLogLevelAdmitted(level, kDebugLogFilterLevel))
        return;
    char buffer[kMessageBufferSize];
    std::snprintf(buffer, sizeof buffer, "%.*s\r\n", int(kMessageBufferSize - 3), text ? text : "");
    EkOutputDebugString(buffer);
}

void EkDebugLogError(const char* format, ...)
{
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    EkDebugLogWrite(buffer, EkLogWarning);
}

// Records are never shared between threads, so the count is a plain integer.
struct CEkDebugLogMessage::Record {
    int ref = 1;
    int level;
    std::string text;
    bool enabled = true;
};

CEkDebugLogMessage::CEkDebugLogMessage(int level) : m_record(new Record{1, level, {}, true}) {}

CEkDebugLogMessage::CEkDebugLogMessage(const CEkDebugLogMessage& other) : m_record(other.m_record)
{
    ++m_record->ref;
}

CEkDebugLogMessage& CEkDebugLogMessage::operator=(const CEkDebugLogMessage& other)
{
    ++other.m_record->ref;
    release();
    m_record = other.m_record;
    return *this;
}

CEkDebugLogMessage::~CEkDebugLogMessage()
{
    release();
}

void CEkDebugLogMessage::release()
{
    if (--m_record->ref > 0)
        return;
    if (m_record->enabled)
        EkDebugLogWrite(m_record->text.c_str(), m_record->level);
    delete m_record;
}

CEkDebugLogMessage& CEkDebugLogMessage::operator<<(int value)
{
    m_record->text += std::to_string(value);
    return *this;
}

CEkDebugLogMessage& CEkDebugLogMessage::operator<<(const char* text)
{
    if (text)
        m_record->text += text;
    return *this;
}
