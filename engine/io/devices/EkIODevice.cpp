/*
 * Builds checked, positioned and optionally text-mode I/O on a device's raw readData and
 * writeData. Two positions are kept: pos is what callers see and devicePos is where the raw device
 * stands. When they differ, as after a peek, the device is sought back before the next transfer.
 * Reads end up in a loop that strips carriage returns, with a shortcut for single bytes; writes
 * are split at line feeds in text mode. Transfers on sequential devices leave both positions
 * alone. The device must be opened first, since the mode bits decide what is allowed.
 */
#include "engine/io/devices/EkIODevice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/devices/EkIODevice_p.h"

#include <algorithm>
#include <cstring>

namespace {

// The step, 16384 bytes, by which readAll() grows its result when the size is not known
// beforehand.
constexpr int64_t kReadAllChunk = 0x4000;

void warnNotReadable(bool open)
{
    ekWarning("%s", open ? "WriteOnly device" : "device not open");
}

} // namespace

CEkIODevicePrivate::~CEkIODevicePrivate() = default;

bool CEkIODevicePrivate::putCharHelper(char c)
{
    return q_ptr->write(&c, 1) == 1;
}

CEkByteArray CEkIODevicePrivate::peek(int64_t maxSize)
{
    if (maxSize <= 0)
        return CEkByteArray();
    // Clamped because array lengths must stay below the limit; the result is cut to the bytes
    // actually read afterwards.
    CEkByteArray result(int(std::min(maxSize, kEkByteArraySizeLimit - 1)),
                        CEkByteArray::Uninitialized);
    const int64_t count = peek(result.data(), result.size());
    result.resize(count > 0 ? int(count) : 0);
    return result;
}

int64_t CEkIODevicePrivate::peek(char* data, int64_t maxSize)
{
    return read(data, maxSize, true);
}

bool CEkIODevicePrivate::isSequential() const
{
    // The virtual call is made once and remembered; open() sets the mode back to Unset so that a
    // reopened device is asked again.
    if (accessMode == Unset)
        accessMode = q_ptr->isSequential() ? Sequential : RandomAccess;
    return accessMode == Sequential;
}

bool CEkIODevicePrivate::checkReadable() const
{
    if (openMode & CEkIODevice::ReadOnly)
        return true;
    warnNotReadable(openMode != CEkIODevice::NotOpen);
    return false;
}

bool CEkIODevicePrivate::syncDevicePos()
{
    if (isSequential() || pos == devicePos)
        return true;
    // Goes through the virtual seek, so a derived device moves its own medium; the base version
    // then sets both positions.
    return q_ptr->seek(pos);
}

void CEkIODevicePrivate::advance(int64_t count)
{
    if (!isSequential()) {
        pos += count;
        devicePos += count;
    }
}

int64_t CEkIODevicePrivate::readByte(char* c)
{
    // The fast path for single bytes; when the device stands elsewhere the
    // general path seeks it first.
    if (isSequential() || pos == devicePos) {
        // In text mode a carriage return is consumed and the next byte overwrites it: for CR LF
        // the caller gets only the line feed, yet the position moves by 2.
        while (q_ptr->readData(c, 1) == 1) {
            advance(1);
            if (!(openMode & CEkIODevice::Text) || *c != '\r')
                return 1;
        }
    }
    return read(c, 1);
}

int64_t CEkIODevicePrivate::read(char* data, int64_t maxSize, bool peeking)
{
    if (peeking && isSequential()) {
        ekWarning("%s", "Peeking data for sequential device is not supported!");
        return -1;
    }
    // Peeking restores only pos at the end. devicePos stays ahead, and that difference makes the
    // next transfer seek back.
    const int64_t startPos = pos;
    const bool text = (openMode & CEkIODevice::Text) != 0;
    int64_t remaining = maxSize;
    int64_t total = 0;
    bool shortRead = false;
    int64_t result;
    for (;;) {
        int64_t fresh = 0;
        if (remaining >= 1 && !shortRead) {
            if (!syncDevicePos()) {
                // Bytes gathered in earlier passes take precedence over the failure; -1 is
                // returned only when there are none.
                result = total ? total : -1;
                break;
            }
            const int64_t n = q_ptr->readData(data + total, remaining);
            // Fewer bytes than asked for end the raw reads, so the next pass does not ask the
            // device again.
            shortRead = n != remaining;
            if (n < 0 && total == 0) {
                result = -1;
                break;
            }
            if (n > 0) {
                remaining -= n;
                total += n;
                fresh = n;
                // Counts raw bytes, including carriage returns dropped below, so in text mode the
                // position can move further than the returned count.
                advance(n);
            }
        }
        if (!text || fresh == 0) {
            result = total;
            break;
        }
        // Every carriage return is dropped; the freed room is refilled on the
        // next pass unless the device already gave less than asked.
        char* begin = data + total - fresh;
        char* end = data + total;
        // Asking for 4 bytes of a, CR, LF, b, c first fetches a, CR, LF, b. One is dropped, so
        // total falls to 3 and remaining rises to 1, and the next pass fetches c.
        const int64_t dropped = end - std::remove(begin, end, '\r');
        remaining += dropped;
        total -= dropped;
    }
    if (peeking)
        pos = startPos;
    return result;
}

CEkIODevice::CEkIODevice(CEkIODevicePrivate& dd) : d_ptr(&dd)
{
    dd.q_ptr = this;
}

CEkIODevice::~CEkIODevice()
{
    delete d_ptr;
}

bool CEkIODevice::isSequential() const
{
    return false;
}

bool CEkIODevice::open(OpenMode mode)
{
    d_ptr->openMode = mode;
    // devicePos is left as it was. If it differs from the start position, the first transfer on a
    // random-access device seeks there.
    d_ptr->pos = (mode & Append) ? size() : 0;
    d_ptr->accessMode = CEkIODevicePrivate::Unset;
    d_ptr->errorString = CEkString();
    return true;
}

void CEkIODevice::close()
{
    if (d_ptr->openMode == NotOpen)
        return;
    d_ptr->openMode = NotOpen;
    d_ptr->pos = 0;
}

int64_t CEkIODevice::pos() const
{
    return d_ptr->pos;
}

int64_t CEkIODevice::size() const
{
    // No endless recursion with bytesAvailable(), which calls back into size() only for
    // random-access devices.
    return d_ptr->isSequential() ? bytesAvailable() : 0;
}

bool CEkIODevice::seek(int64_t pos)
{
    if (d_ptr->isSequential()) {
        ekWarning("%s", "Cannot call seek on a sequential device");
        return false;
    }
    if (d_ptr->openMode == NotOpen) {
        ekWarning("%s", "The device is not open");
        return false;
    }
    if (pos < 0) {
        ekWarning("CEkIODevice::seek: Invalid pos: %lld", static_cast<long long>(pos));
        return false;
    }
    // Only records the position; nothing is moved here and no upper bound is checked. Overrides
    // move or check their own medium before calling this.
    d_ptr->pos = pos;
    d_ptr->devicePos = pos;
    return true;
}

bool CEkIODevice::atEnd() const
{
    return d_ptr->openMode == NotOpen || bytesAvailable() == 0;
}

bool CEkIODevice::reset()
{
    return seek(0);
}

int64_t CEkIODevice::bytesAvailable() const
{
    if (d_ptr->isSequential())
        return 0;
    return std::max<int64_t>(size() - pos(), 0);
}

CEkIODevice::OpenMode CEkIODevice::openMode() const
{
    return d_ptr->openMode;
}

void CEkIODevice::setErrorString(const CEkString& text)
{
    d_ptr->errorString = text;
}

CEkString CEkIODevice::errorString() const
{
    if (d_ptr->errorString.isEmpty())
        return CEkString("Unknown error");
    return d_ptr->errorString;
}

int64_t CEkIODevice::read(char* data, int64_t maxSize)
{
    if (maxSize < 0) {
        ekWarning("%s", "Called with maxSize < 0");
        return -1;
    }
    if (!d_ptr->checkReadable())
        return -1;
    if (maxSize == 1)
        return d_ptr->readByte(data);
    return d_ptr->read(data, maxSize);
}

CEkByteArray CEkIODevice::read(int64_t maxSize)
{
    if (maxSize < 0) {
        ekWarning("%s", "Called with maxSize < 0");
        return CEkByteArray();
    }
    if (maxSize >= kEkByteArraySizeLimit) {
        ekWarning("%s", "maxSize argument exceeds CEkByteArray size limit");
        maxSize = kEkByteArraySizeLimit - 1;
    }
    CEkByteArray result(int(maxSize), CEkByteArray::Uninitialized);
    const int64_t count = read(result.data(), maxSize);
    result.resize(count > 0 ? int(count) : 0);
    return result;
}

CEkByteArray CEkIODevice::readAll()
{
    CEkByteArray result;
    // A size of 0 may just mean that the device cannot tell its length, so such devices are read
    // in chunks until nothing more comes.
    if (!d_ptr->isSequential() && size() != 0) {
        const int64_t n = size() - pos();
        if (n >= kEkByteArraySizeLimit) {
            // The empty result alone would look like an empty file.
            ekWarning("CEkIODevice::readAll: %lld bytes exceed the CEkByteArray size limit of "
                      "%lld bytes",
                      static_cast<long long>(n), static_cast<long long>(kEkByteArraySizeLimit - 1));
            return result;
        }
        if (n > 0)
            result = CEkByteArray(int(n), CEkByteArray::Uninitialized);
        // At the end n is 0 and the null pointer is never written to. Beyond the end n is
        // negative, which read() refuses, so the result is empty.
        const int64_t count = read(n > 0 ? result.data() : nullptr, n);
        result.resize(count > 0 ? int(count) : 0);
        return result;
    }
    int64_t total = 0;
    for (;;) {
        if (total + kReadAllChunk >= kEkByteArraySizeLimit)
            break;
        // Grown by a full chunk before each read and trimmed after the loop: a 20000-byte stream
        // may take 16384, then 3616, then 0 bytes, and ends at 20000.
        result.resize(int(total + kReadAllChunk));
        const int64_t count =
            d_ptr->checkReadable() ? d_ptr->read(result.data() + total, kReadAllChunk) : -1;
        if (count <= 0)
            break;
        total += count;
    }
    result.resize(total > 0 ? int(total) : 0);
    return result;
}

int64_t CEkIODevice::write(const char* data, int64_t size)
{
    if (!isWritable()) {
        ekWarning("%s", isOpen() ? "ReadOnly device" : "device not open");
        return -1;
    }
    if (size < 0) {
        ekWarning("%s", "Called with maxSize < 0");
        return -1;
    }
    // Once is enough for all pieces below, because advance() moves both positions together.
    if (!d_ptr->syncDevicePos())
        return -1;
    if (!isTextModeEnabled()) {
        const int64_t n = writeData(data, size);
        if (n > 0)
            d_ptr->advance(n);
        return n;
    }
    // Text mode: every line feed goes out as CR LF but counts as one byte.
    int64_t taken = 0;
    const char* piece = data;
    const char* const end = data + size;
    while (piece < end) {
        const char* lineFeed =
            static_cast<const char*>(std::memchr(piece, '\n', size_t(end - piece)));
        const char* stop = lineFeed ? lineFeed : end;
        if (stop > piece) {
            const int64_t n = writeData(piece, stop - piece);
            // An error is passed on only if nothing was taken before; otherwise the caller learns
            // how much of its data went out.
            if (n < 1)
                return taken ? taken : n;
            d_ptr->advance(n);
            taken += n;
            if (n < stop - piece)
                return taken;
        }
        if (!lineFeed)
            break;
        const int64_t n = writeData("\r\n", 2);
        if (n < 1)
            return taken ? taken : n;
        d_ptr->advance(n);
        // The position moved by the two bytes written, but the caller supplied one. Writing a, LF,
        // b puts out 4 bytes and returns 3.
        taken += 1;
        piece = lineFeed + 1;
    }
    return taken;
}

int64_t CEkIODevice::write(const char* text)
{
    if (!text)
        return 0;
    return write(text, int64_t(std::strlen(text)));
}

int64_t CEkIODevice::readLineData(char* data, int64_t maxSize)
{
    const bool sequential = d_ptr->isSequential();
    if (maxSize <= 0)
        return sequential ? 0 : -1;
    int64_t count = 0;
    while (count < maxSize) {
        // Going through readByte() applies the text-mode rule, so a line ending in CR LF arrives
        // with the line feed alone.
        const int64_t last = d_ptr->checkReadable() ? d_ptr->readByte(data + count) : -1;
        if (last != 1) {
            // A last line without a line feed, or one cut short by an error, is still delivered;
            // the end or error shows at the next call.
            if (count)
                return count;
            // Random-access devices report the end as -1 here, while sequential ones pass on 0 for
            // no data and -1 for an error.
            return sequential ? last : -1;
        }
        if (data[count++] == '\n')
            break;
    }
    return count;
}
