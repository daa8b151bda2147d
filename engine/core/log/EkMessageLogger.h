#pragma once

#include <cstdarg>

class CEkDebug;

enum EkLogLevel { EkLogDebug = 0, EkLogWarning = 1, EkLogCritical = 2 };

// Process-wide filter: 0 admits nothing, 1 critical only, 2 warning and
// critical, 3 or more everything. Starts at 3.
int EkLogFilterLevel();
void EkSetLogFilterLevel(int level);
bool EkLogLevelAdmitted(int level, int filter);

// When set, every admitted message also goes to the daily log file.
bool EkLogToFileForAll();
void EkSetLogToFileForAll(bool enabled);

// The one message writer: the filter, then the daily log file when asked,
// then the debugger output followed by "\n".
void EkWriteLogMessage(const char* text, int level, bool toFile);
void EkWriteLogMessageWithContext(const char* text, int level, const char* file, int line,
                                  const char* function, bool toFile);

// printf-style engine logging, built at the call site:
//   CEkMessageLogger().warning("CEkFile::open: %s", reason);
class CEkMessageLogger {
public:
    CEkMessageLogger() = default;
    CEkMessageLogger(const char* file, int line, const char* function, bool toFile = false)
        : m_toFile(toFile), m_line(line), m_file(file), m_function(function)
    {
    }
    explicit CEkMessageLogger(bool toFile) : m_toFile(toFile) {}

    void debug(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void warning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void critical(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Streams at the same levels (EkDebug.h).
    CEkDebug debug() const;
    CEkDebug warning() const;
    CEkDebug critical() const;

private:
    void write(int level, const char* format, va_list args) const;

    bool m_toFile = false;
    int m_line = 0;
    const char* m_file = nullptr;
    const char* m_function = nullptr;
};

#define ekDebug CEkMessageLogger().debug
#define ekWarning CEkMessageLogger().warning
#define ekCritical CEkMessageLogger().critical

// The second, smaller sink of the face tracker and the inference runtime:
// debugger output only, each message ending in "\r\n", never the log file.
void EkDebugLogWrite(const char* text, int level);
void EkDebugLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A stream into the second sink; the last copy to go writes the text.
class CEkDebugLogMessage {
public:
    explicit CEkDebugLogMessage(int level = EkLogCritical);
    CEkDebugLogMessage(const CEkDebugLogMessage& other);
    CEkDebugLogMessage& operator=(const CEkDebugLogMessage& other);
    ~CEkDebugLogMessage();

    CEkDebugLogMessage& operator<<(int value);
    CEkDebugLogMessage& operator<<(const char* text);

private:
    struct Record;
    void release();

    Record* m_record;
};

// The daily log file lives above the file layer, so it plugs itself in here;
// until it does, messages flagged for the file reach the debugger output only.
using EkLogFileWriter = void (*)(const char* text);
EkLogFileWriter EkSetLogFileWriter(EkLogFileWriter writer);
