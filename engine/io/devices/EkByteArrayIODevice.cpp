/*
 * Offers the bytes of an engine array through the QIODevice interface, with the base class keeping
 * the position and readData copying from it.
 */
#include "engine/io/devices/EkByteArrayIODevice.h"

#include "engine/io/devices/EkReadOnlyOpenMode.h"

#include <algorithm>
#include <cstring>

bool CEkByteArrayIODevice::open(OpenMode mode)
{
    if (!EkIsReadOnlyOpenMode(mode, "CEkByteArrayIODevice"))
        return false;
    // Without Unbuffered, QIODevice could read ahead, and pos() would no longer tell readData
    // where the next raw bytes start.
    return QIODevice::open(mode | Unbuffered);
}

bool CEkByteArrayIODevice::seek(qint64 pos)
{
    if (pos < 0 || pos > size()) {
        qWarning("CEkByteArrayIODevice::seek: Invalid pos: %d", int(pos));
        return false;
    }
    return QIODevice::seek(pos);
}

bool CEkByteArrayIODevice::canReadLine() const
{
    const qint64 from = pos();
    if (isOpen() && from < size() &&
        std::memchr(m_data.constData() + from, '\n', size_t(size() - from)))
        return true;
    return QIODevice::canReadLine();
}

qint64 CEkByteArrayIODevice::readData(char* data, qint64 maxSize)
{
    const qint64 from = pos();
    // At the end the difference is 0, so the read reports 0 bytes rather than an error.
    const qint64 count = std::min(maxSize, size() - from);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_data.constData() + from, size_t(count));
    return count;
}
