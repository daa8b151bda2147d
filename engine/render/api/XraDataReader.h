#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>

class CEkIODevice;

// Little-endian reads from an engine I/O device. A read that comes up short
// sets the status to 1 for good and yields 0, false or an empty array;
// without a device every read yields 0 and leaves the status alone.
class CXraDataReader {
public:
    enum Status : int32_t { Ok = 0, ReadPastEnd = 1 };

    explicit CXraDataReader(CEkIODevice* device, bool ownsDevice = false)
        : m_device(device), m_ownsDevice(ownsDevice)
    {
    }
    ~CXraDataReader();
    CXraDataReader(const CXraDataReader&) = delete;
    CXraDataReader& operator=(const CXraDataReader&) = delete;

    int32_t GetStatus() const { return m_status; }

    int16_t ReadInt16();
    int32_t ReadInt32();
    // Any non-zero byte is true.
    bool ReadBool();
    // An unsigned 32-bit length, then that many bytes. The array grows in
    // chunks of at most 1 MiB, so a corrupt length fails at the first short
    // chunk instead of allocating the whole size; a short chunk empties it.
    CEkByteArray ReadBytes();

private:
    // Fills `size` bytes; false (status set) when fewer were there.
    bool readExactly(char* data, int64_t size);

    CEkIODevice* m_device;
    bool m_ownsDevice;
    int32_t m_status = Ok;
};
