#include "engine/io/zip/EkZipReader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/zip/EkZipCentralDirectory.h"
#include "engine/io/zip/EkZipReader_p.h"

#include <algorithm>

namespace {

// Reads never go past the end, so a lying field cannot make a huge buffer.
int64_t clampedCount(int64_t size, int64_t pos, int64_t count)
{
    return std::max<int64_t>(0, std::min(count, size - pos));
}

class CEkZipBytesSource : public CEkZipSource {
public:
    explicit CEkZipBytesSource(const CEkByteArray& bytes) : m_bytes(bytes) {}
    int64_t size() const override { return m_bytes.size(); }
    CEkByteArray readAt(int64_t pos, int64_t count) override
    {
        count = clampedCount(size(), pos, count);
        return count ? m_bytes.mid(int(pos), int(count)) : CEkByteArray();
    }

private:
    const CEkByteArray& m_bytes;
};

} // namespace

CEkZipDeviceSource::CEkZipDeviceSource(CEkIODevice* device)
    : m_device(device), m_size(device->size())
{
}

CEkByteArray CEkZipDeviceSource::readAt(int64_t pos, int64_t count)
{
    count = clampedCount(m_size, pos, count);
    if (!count || !m_device->seek(pos))
        return CEkByteArray();
    return m_device->read(count);
}

CEkZipReader::CEkZipReader(const CEkString& path, CEkIODevice::OpenMode mode)
    : d(new CEkZipReaderPrivate)
{
    CEkFile* file = new CEkFile(path);
    d->device = file;
    d->ownsDevice = true;
    const bool opened = file->open(mode);
    d->status = Status(EkZipOpenStatus(opened, file->error(), CEkFileDevice::ReadError));
}

CEkZipReader::~CEkZipReader()
{
    d->device->close();
    if (d->ownsDevice)
        delete d->device;
    delete d;
}

CEkZipReader::Status CEkZipReader::status() const
{
    return d->status;
}

bool CEkZipReader::isReadable() const
{
    return d->device->isReadable();
}

void CEkZipReader::close()
{
    d->device->close();
}

void CEkZipReader::scan() const
{
    if (!d->dirty)
        return;
    if (!d->device->isOpen() && !d->device->open(CEkIODevice::ReadOnly)) {
        d->status = OpenError;
        return;
    }
    if (!d->device->isReadable()) {
        d->status = ReadError;
        return;
    }
    d->dirty = false;
    CEkZipDeviceSource source(d->device);
    d->directory.scan(source);
}

std::vector<CEkZipFileInfo> CEkZipReader::fileInfoList() const
{
    scan();
    std::vector<CEkZipFileInfo> list;
    list.reserve(d->directory.headers.size());
    for (int i = 0; i < int(d->directory.headers.size()); ++i)
        list.push_back(fileInfo(i));
    return list;
}

CEkZipFileInfo CEkZipReader::fileInfo(int index) const
{
    if (index < 0 || index >= int(d->directory.headers.size()))
        return CEkZipFileInfo();
    return d->directory.entryInfo(index);
}

CEkByteArray CEkZipReader::fileData(const CEkString& name) const
{
    scan();
    const int index = d->directory.indexOf(name);
    if (index < 0)
        return CEkByteArray();
    CEkZipDeviceSource source(d->device);
    bool ok = false;
    return d->directory.entryData(source, index, &ok);
}

CEkByteArray EkReadZipEntries(const CEkByteArray& archive)
{
    CEkZipBytesSource source(archive);
    CEkZipCentralDirectory directory;
    directory.scan(source);
    if (directory.headers.size() != 1)
        return CEkByteArray();
    bool ok = false;
    return directory.entryData(source, 0, &ok);
}
