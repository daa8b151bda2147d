/*
 * Decodes integers, flags and length-prefixed byte arrays from a device. The reads all go through
 * readExactly, which records a shortage in a status that nothing resets, so a caller can read
 * several fields and test the status once at the end.
 */
#include "engine/render/api/XraDataReader.h"

#include "engine/io/devices/EkIODevice.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int64_t kReadChunk = 1 << 20;

} // namespace

CXraDataReader::~CXraDataReader()
{
    if (m_ownsDevice)
        delete m_device;
}

bool CXraDataReader::readExactly(char* data, int64_t size)
{
    if (m_device->read(data, size) == size)
        return true;
    m_status = ReadPastEnd;
    return false;
}

int16_t CXraDataReader::ReadInt16()
{
    unsigned char bytes[2];
    if (!m_device || !readExactly(reinterpret_cast<char*>(bytes), 2))
        return 0;
    // Bytes FE FF make 65534, which becomes -2 as int16_t.
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

int32_t CXraDataReader::ReadInt32()
{
    unsigned char bytes[4];
    if (!m_device || !readExactly(reinterpret_cast<char*>(bytes), 4))
        return 0;
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

bool CXraDataReader::ReadBool()
{
    char byte = 0;
    if (!m_device || !readExactly(&byte, 1))
        return false;
    return byte != 0;
}

CEkByteArray CXraDataReader::ReadBytes()
{
    if (!m_device)
        return CEkByteArray();
    // The cast keeps lengths from 2^31 up positive. If the length itself cannot be read it is 0,
    // so the loop is skipped and the array stays empty.
    const int64_t length = uint32_t(ReadInt32());
    CEkByteArray bytes;
    for (int64_t filled = 0; filled < length;) {
        const int64_t chunk = std::min(kReadChunk, length - filled);
        // No byte array holds 2^31 bytes: such a length cannot be filled.
        if (filled + chunk >= INT32_MAX) {
            m_status = ReadPastEnd;
            return CEkByteArray();
        }
        // Resized before data() is taken, since growing may move the storage.
        bytes.resize(int(filled + chunk));
        if (!readExactly(bytes.data() + filled, chunk))
            return CEkByteArray();
        filled += chunk;
    }
    return bytes;
}
