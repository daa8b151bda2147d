#pragma once

#include "engine/io/devices/EkIODevice.h"

// Every CEkByteArray is smaller than this many bytes.
constexpr int64_t kEkByteArraySizeLimit = 0x7FFFFFE7;

// The state behind a CEkIODevice. Devices derive their private parts from it
// and hand them to the CEkIODevice constructor, which owns them.
class CEkIODevicePrivate {
public:
    enum AccessMode { Unset = 0, Sequential = 1, RandomAccess = 2 };

    CEkIODevicePrivate() = default;
    CEkIODevicePrivate(const CEkIODevicePrivate&) = delete;
    CEkIODevicePrivate& operator=(const CEkIODevicePrivate&) = delete;
    virtual ~CEkIODevicePrivate();

    // Writes one byte; true when exactly one byte went out.
    virtual bool putCharHelper(char c);
    // Reads up to maxSize bytes without moving the position.
    virtual CEkByteArray peek(int64_t maxSize);
    virtual int64_t peek(char* data, int64_t maxSize);

    // Worked out once per opening by asking the device.
    bool isSequential() const;
    // The read path shared by read, readAll and peek, after the argument checks.
    int64_t read(char* data, int64_t maxSize, bool peeking = false);
    // One byte by the rules of a one-byte read (the readability check apart).
    int64_t readByte(char* c);
    // Logs why the device cannot be read; false when it cannot.
    bool checkReadable() const;
    // Brings a random-access device to pos; false when its seek fails.
    bool syncDevicePos();
    // Moves both positions of a random-access device on by count.
    void advance(int64_t count);

    CEkIODevice::OpenMode openMode = CEkIODevice::NotOpen;
    CEkString errorString;
    int64_t pos = 0;
    // Where the underlying device stands; a random-access device is sought
    // to pos before a transfer when the two differ.
    int64_t devicePos = 0;
    mutable int accessMode = Unset;
    CEkIODevice* q_ptr = nullptr;
};
