#pragma once

#include "engine/core/text/EkString.h"

// A log message built by streaming values into it:
//   CEkMessageLogger().warning() << "CEkFile::open: " << name;
// The values' texts are joined with nothing between them; the last copy of
// the stream to go writes the message at the stream's level. A stream stays
// on the thread that opened it.
class CEkDebug {
public:
    CEkDebug(int level, const char* file, int line, const char* function, bool toFile);
    CEkDebug(const CEkDebug& other);
    CEkDebug& operator=(const CEkDebug& other);
    ~CEkDebug();

    CEkDebug& operator<<(const CEkByteArray& utf8);
    CEkDebug& operator<<(const CEkString& text);
    CEkDebug& operator<<(const CEkStringRef& text);
    CEkDebug& operator<<(char ch);
    CEkDebug& operator<<(int value);
    CEkDebug& operator<<(unsigned value);
    CEkDebug& operator<<(long value);
    CEkDebug& operator<<(unsigned long value);
    CEkDebug& operator<<(long long value);
    CEkDebug& operator<<(unsigned long long value);
    CEkDebug& operator<<(double value);
    CEkDebug& operator<<(const char* utf8);

private:
    struct Record;
    void release();

    Record* m_record;
};
