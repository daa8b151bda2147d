#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkIODevicePrivate;

// The engine's byte device. A concrete device supplies the raw transfers
// (readData, writeData) and says whether it is sequential; this class does
// every public read, write and seek, the text-mode line ends and the argument
// checks. It keeps no buffer of its own: every read reaches readData and
// every write reaches writeData.
class CEkIODevice {
public:
    enum OpenModeFlag : uint32_t {
        NotOpen = 0x00,
        ReadOnly = 0x01,
        WriteOnly = 0x02,
        ReadWrite = ReadOnly | WriteOnly,
        Append = 0x04,
        Truncate = 0x08,
        // Reads drop carriage returns, writes expand line feeds to CR LF.
        Text = 0x10,
    };
    using OpenMode = uint32_t;

    CEkIODevice(const CEkIODevice&) = delete;
    CEkIODevice& operator=(const CEkIODevice&) = delete;

    virtual ~CEkIODevice();
    virtual bool isSequential() const;
    virtual bool open(OpenMode mode);
    virtual void close();
    virtual int64_t pos() const;
    virtual int64_t size() const;
    virtual bool seek(int64_t pos);
    virtual bool atEnd() const;
    virtual bool reset();
    virtual int64_t bytesAvailable() const;

    OpenMode openMode() const;
    bool isOpen() const { return openMode() != NotOpen; }
    bool isReadable() const { return (openMode() & ReadOnly) != 0; }
    bool isWritable() const { return (openMode() & WriteOnly) != 0; }
    bool isTextModeEnabled() const { return (openMode() & Text) != 0; }

    // The last error text, or "Unknown error" while none is set.
    CEkString errorString() const;

    // Bytes read (0 at the end) or -1 on error.
    int64_t read(char* data, int64_t maxSize);
    // The bytes read; empty on error.
    CEkByteArray read(int64_t maxSize);
    // Everything from the position to the end.
    CEkByteArray readAll();
    // Bytes taken from the caller (a line feed counts once in text mode) or -1.
    int64_t write(const char* data, int64_t size);
    // A zero-terminated text without its terminator; a null pointer writes nothing.
    int64_t write(const char* text);

protected:
    // Takes ownership of the private part, which knows its device afterwards.
    explicit CEkIODevice(CEkIODevicePrivate& dd);

    // Bytes read, 0 at the end, -1 on error.
    virtual int64_t readData(char* data, int64_t maxSize) = 0;
    // One line, line feed included, at most maxSize bytes.
    virtual int64_t readLineData(char* data, int64_t maxSize);
    // Bytes written or -1.
    virtual int64_t writeData(const char* data, int64_t size) = 0;

    // File devices keep the error text of their last failure.
    void setErrorString(const CEkString& text);

    CEkIODevicePrivate* d_ptr;

    friend class CEkIODevicePrivate;
};
