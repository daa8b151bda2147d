/*
 * Serves reads, writes and peeks straight from a byte array. The base class checks mode and
 * arguments and keeps the position; the overrides here use that position as an offset into the
 * array. Reads and peeks are clipped to the bytes left, while a write past the end grows the array
 * first. A caller's array is used through a pointer, so it has to outlive the device, and its size
 * is looked up anew at each call.
 */
#include "engine/io/devices/EkBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/devices/EkIODevice_p.h"

#include <algorithm>
#include <cstring>

class CEkBufferPrivate : public CEkIODevicePrivate {
public:
    // When no array is given, buf points at defaultBuf, which is not constructed yet at this
    // moment; only its address is taken.
    explicit CEkBufferPrivate(CEkByteArray* array) : buf(array ? array : &defaultBuf) {}

    CEkByteArray peek(int64_t maxSize) override;
    int64_t peek(char* data, int64_t maxSize) override;

    // Bytes from the position to the end of the array, at most maxSize.
    int64_t available(int64_t maxSize) const
    {
        // With 10 bytes, position 7 and maxSize 5 this gives 3. If the array shrank below the
        // position the difference is negative, and the outer clamp makes it 0.
        return std::max<int64_t>(std::min<int64_t>(buf->size() - pos, maxSize), 0);
    }

    CEkByteArray* buf;
    CEkByteArray defaultBuf;
};

CEkByteArray CEkBufferPrivate::peek(int64_t maxSize)
{
    if (pos == 0 && maxSize >= buf->size())
        return *buf;
    return buf->mid(int(pos), int(available(maxSize)));
}

int64_t CEkBufferPrivate::peek(char* data, int64_t maxSize)
{
    const int64_t count = available(maxSize);
    if (count > 0)
        std::memcpy(data, buf->constData() + pos, size_t(count));
    return count;
}

CEkBuffer::CEkBuffer(CEkByteArray* byteArray) : CEkIODevice(*new CEkBufferPrivate(byteArray))
{
    d_func()->defaultBuf.clear();
}

CEkBuffer::~CEkBuffer() = default;

CEkBufferPrivate* CEkBuffer::d_func() const
{
    return static_cast<CEkBufferPrivate*>(d_ptr);
}

bool CEkBuffer::open(OpenMode mode)
{
    if (mode & (Append | Truncate))
        mode |= WriteOnly;
    if ((mode & ReadWrite) == 0) {
        ekWarning("%s", "CEkBuffer::open: Buffer access not specified");
        return false;
    }
    // Must come before the base open, which asks size() for the start position in Append mode.
    if (mode & Truncate)
        d_func()->buf->resize(0);
    return CEkIODevice::open(mode);
}

int64_t CEkBuffer::size() const
{
    return d_func()->buf->size();
}

bool CEkBuffer::seek(int64_t pos)
{
    const int64_t size = d_func()->buf->size();
    // Moving to the end first makes the write below append. With 4 bytes and a target of 10, six
    // zeros are written and the array ends at 10.
    if (pos > size && isWritable()) {
        if (!seek(size))
            return false;
        const int64_t gap = pos - size;
        const CEkByteArray zeros(int(gap), '\0');
        if (write(zeros.constData(), gap) != gap) {
            ekWarning("%s", "CEkBuffer::seek: Unable to fill gap");
            return false;
        }
    }
    else if (pos > size || pos < 0) {
        ekWarning("CEkBuffer::seek: Invalid pos: %d", int(pos));
        return false;
    }
    return CEkIODevice::seek(pos);
}

int64_t CEkBuffer::readData(char* data, int64_t maxSize)
{
    const int64_t count = d_func()->available(maxSize);
    if (count <= 0)
        return 0;
    std::memcpy(data, d_func()->buf->constData() + pos(), size_t(count));
    return count;
}

int64_t CEkBuffer::writeData(const char* data, int64_t size)
{
    CEkByteArray& array = *d_func()->buf;
    // Only the part beyond the end needs room: position 8 plus 5 bytes in an array of 10 gives 3
    // extra, so it grows to 13. An overwrite inside the array gives 0 or less and keeps its size.
    const int64_t extra = pos() + size - array.size();
    if (extra > 0) {
        const int64_t wanted = array.size() + extra;
        if (wanted < kEkByteArraySizeLimit)
            array.resize(int(wanted));
        // Catches both a length at the limit, where no resize was tried, and a resize that did not
        // reach the wanted length.
        if (array.size() != wanted) {
            ekWarning("%s", "CEkBuffer::writeData: Memory allocation error");
            return -1;
        }
    }
    std::memcpy(array.data() + pos(), data, size_t(uint32_t(size)));
    return size;
}
