#include "engine/core/log/EkDebug.h"

#include "engine/core/log/EkMessageLogger.h"

#include <cstring>

// Records never cross threads, so the count is a plain integer.
struct CEkDebug::Record {
    int ref;
    int level;
    int line;
    const char* file;
    const char* function;
    bool toFile;
    bool enabled;
    CEkString buffer;
};

CEkDebug::CEkDebug(int level, const char* file, int line, const char* function, bool toFile)
    : m_record(new Record{1, level, line, file, function, toFile, true, CEkString()})
{
}

CEkDebug::CEkDebug(const CEkDebug& other) : m_record(other.m_record)
{
    ++m_record->ref;
}

CEkDebug& CEkDebug::operator=(const CEkDebug& other)
{
    ++other.m_record->ref;
    release();
    m_record = other.m_record;
    return *this;
}

CEkDebug::~CEkDebug()
{
    release();
}

void CEkDebug::release()
{
    if (--m_record->ref > 0)
        return;
    if (m_record->enabled) {
        const CEkString& text = m_record->buffer;
        const CEkByteArray local = CEkString::toLocal8Bit_helper(text.constData(), text.size());
        if (m_record->file)
            EkWriteLogMessageWithContext(local.constData(), m_record->level, m_record->file,
                                         m_record->line, m_record->function, m_record->toFile);
        else
            EkWriteLogMessage(local.constData(), m_record->level, m_record->toFile);
    }
    delete m_record;
}

CEkDebug& CEkDebug::operator<<(const CEkByteArray& utf8)
{
    m_record->buffer.append(CEkString::fromUtf8(utf8.constData(), utf8.size()));
    return *this;
}

CEkDebug& CEkDebug::operator<<(const CEkString& text)
{
    m_record->buffer.append(text);
    return *this;
}

CEkDebug& CEkDebug::operator<<(const CEkStringRef& text)
{
    m_record->buffer.append(text);
    return *this;
}

CEkDebug& CEkDebug::operator<<(char ch)
{
    m_record->buffer.append(CEkChar(ch));
    return *this;
}

CEkDebug& CEkDebug::operator<<(int value)
{
    return *this << CEkString::number(value);
}
CEkDebug& CEkDebug::operator<<(unsigned value)
{
    return *this << CEkString::number(value);
}
CEkDebug& CEkDebug::operator<<(long value)
{
    return *this << CEkString::number(value);
}
CEkDebug& CEkDebug::operator<<(unsigned long value)
{
    return *this << CEkString::number(value);
}
CEkDebug& CEkDebug::operator<<(long long value)
{
    return *this << CEkString::number(value);
}

CEkDebug& CEkDebug::operator<<(unsigned long long value)
{
    return *this << CEkString::number(value);
}

CEkDebug& CEkDebug::operator<<(double value)
{
    return *this << CEkString::number(value, 'g', 6);
}

CEkDebug& CEkDebug::operator<<(const char* utf8)
{
    if (utf8)
        m_record->buffer.append(CEkString::fromUtf8(utf8, int(std::strlen(utf8))));
    return *this;
}

CEkDebug CEkMessageLogger::debug() const
{
    return CEkDebug(EkLogDebug, m_file, m_line, m_function, m_toFile);
}

CEkDebug CEkMessageLogger::warning() const
{
    return CEkDebug(EkLogWarning, m_file, m_line, m_function, m_toFile);
}

CEkDebug CEkMessageLogger::critical() const
{
    return CEkDebug(EkLogCritical, m_file, m_line, m_function, m_toFile);
}
