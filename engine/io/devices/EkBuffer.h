#pragma once

#include "engine/io/devices/EkIODevice.h"

class CEkBufferPrivate;

// An in-memory, random-access device over a CEkByteArray: the caller's array
// (read and written in place, not owned) or an internal one.
class CEkBuffer : public CEkIODevice {
public:
    explicit CEkBuffer(CEkByteArray* byteArray = nullptr);
    ~CEkBuffer() override;

    // Append or Truncate imply WriteOnly; Truncate empties the array.
    bool open(OpenMode mode) override;
    int64_t size() const override;
    // Seeking a writable buffer beyond its end fills the gap with zero bytes.
    bool seek(int64_t pos) override;

protected:
    int64_t readData(char* data, int64_t maxSize) override;
    int64_t writeData(const char* data, int64_t size) override;

private:
    CEkBufferPrivate* d_func() const;
};
