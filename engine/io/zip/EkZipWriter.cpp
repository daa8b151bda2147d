#include "engine/io/zip/EkZipWriter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/zip/EkZipCentralDirectory.h"

#include <cstring>
#include <vector>
#include <zlib.h>

class CEkZipWriterPrivate {
public:
    CEkIODevice* device = nullptr;
    bool ownsDevice = false;
    std::vector<SEkZipCentralHeader> headers;
    CEkByteArray comment;
    uint32_t startOfDirectory = 0;
    CEkZipWriter::Status status = CEkZipWriter::NoError;
    // Read, write and execute for owner, user and group; read and execute
    // for others.
    uint32_t permissions = 0x7775;
};

namespace {

constexpr int kWriterLocalHeaderSize = 30;
constexpr int kWriterEndRecordSize = 22;
constexpr int kMaxNameSize = 65535;
// The end record counts entries in 16 bits.
constexpr size_t kMaxEntries = 65535;

// Raw deflate at the default level in one call; false when memory runs out.
bool deflateRaw(const CEkByteArray& input, CEkByteArray& out)
{
    const int64_t n = input.size();
    int64_t capacity = n + n / 4096 + n / 16384 + 11;
    for (;;) {
        out = CEkByteArray(int(capacity), CEkByteArray::Uninitialized);
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        int result = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                  Z_DEFAULT_STRATEGY);
        if (result == Z_OK) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
            stream.avail_in = uInt(n);
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(capacity);
            result = deflate(&stream, Z_FINISH);
            const int64_t produced = int64_t(stream.total_out);
            deflateEnd(&stream);
            if (result == Z_STREAM_END) {
                out.resize(int(produced));
                return true;
            }
        }
        if (result == Z_MEM_ERROR) {
            ekWarning("QZip: Z_MEM_ERROR: Not enough memory to compress file, skipping");
            out = CEkByteArray();
            return false;
        }
        capacity *= 2;
    }
}

} // namespace

CEkZipWriter::CEkZipWriter(const CEkString& path, CEkIODevice::OpenMode mode)
    : d(new CEkZipWriterPrivate)
{
    CEkFile* file = new CEkFile(path);
    d->device = file;
    d->ownsDevice = true;
    const bool opened = file->open(mode);
    d->status = Status(EkZipOpenStatus(opened, file->error(), CEkFileDevice::WriteError));
}

CEkZipWriter::~CEkZipWriter()
{
    close();
    if (d->ownsDevice)
        delete d->device;
    delete d;
}

CEkZipWriter::Status CEkZipWriter::status() const
{
    return d->status;
}

bool CEkZipWriter::write(const char* data, int64_t size)
{
    if (d->device->write(data, size) == size)
        return true;
    d->status = WriteError;
    return false;
}

void CEkZipWriter::addEntry(EntryType type, const CEkString& name, const CEkByteArray& contents)
{
    if (d->headers.size() == kMaxEntries) {
        ekWarning("QZip: an archive holds at most 65535 entries, \"%s\" refused",
                  name.toUtf8().constData());
        d->status = FileError;
        return;
    }
    if (!d->device->isOpen() && !d->device->open(CEkIODevice::WriteOnly)) {
        d->status = OpenError;
        return;
    }
    d->device->seek(d->startOfDirectory);

    CEkByteArray data;
    // An entry without its data would not match its own CRC and sizes.
    if (!deflateRaw(contents, data))
        return;
    CEkByteArray fileName = name.toUtf8();
    if (fileName.size() > kMaxNameSize) {
        ekWarning("QZip: Filename is too long, chopping it to 65535 bytes");
        fileName.truncate(kMaxNameSize);
    }

    SEkZipCentralHeader header;
    unsigned char* h = header.fixed;
    const uint32_t mode =
        (type == Directory ? 0x4000 : 0x8000) | EkZipModeFromPermissions(d->permissions);
    const uint32_t crc =
        uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(contents.constData()),
                       uInt(contents.size())));
    EkZipWrite32(h, EkZipCentralHeaderSignature);
    EkZipWrite16(h + SEkZipCentralHeader::VersionMadeBy, 0x0300);
    EkZipWrite16(h + SEkZipCentralHeader::VersionNeeded, 20);
    EkZipWrite16(h + SEkZipCentralHeader::Flags, 0x0800);
    EkZipWrite16(h + SEkZipCentralHeader::Method, 8);
    EkZipWrite32(h + SEkZipCentralHeader::Crc, crc);
    EkZipWrite32(h + SEkZipCentralHeader::CompressedSize, uint32_t(data.size()));
    EkZipWrite32(h + SEkZipCentralHeader::UncompressedSize, uint32_t(contents.size()));
    EkZipWrite16(h + SEkZipCentralHeader::NameLength, uint32_t(fileName.size()));
    EkZipWrite32(h + SEkZipCentralHeader::ExternalAttributes, mode << 16);
    EkZipWrite32(h + SEkZipCentralHeader::LocalHeaderOffset, d->startOfDirectory);
    header.name = fileName;

    // The local header repeats bytes 6 to 31 of the central one.
    CEkByteArray local(kWriterLocalHeaderSize, CEkByteArray::Uninitialized);
    unsigned char* l = reinterpret_cast<unsigned char*>(local.data());
    EkZipWrite32(l, EkZipLocalHeaderSignature);
    std::memcpy(l + 4, h + SEkZipCentralHeader::VersionNeeded, kWriterLocalHeaderSize - 4);
    local.append(fileName);
    d->headers.push_back(std::move(header));

    if (write(local.constData(), local.size()))
        write(data.constData(), data.size());
    d->startOfDirectory = uint32_t(d->device->pos());
}

void CEkZipWriter::close()
{
    if (!d->device->isWritable()) {
        d->device->close();
        return;
    }
    d->device->seek(d->startOfDirectory);
    CEkByteArray directory;
    for (const SEkZipCentralHeader& header : d->headers) {
        directory.append(reinterpret_cast<const char*>(header.fixed),
                         SEkZipCentralHeader::FixedSize);
        directory.append(header.name);
        directory.append(header.extra);
        directory.append(header.comment);
    }
    unsigned char end[kWriterEndRecordSize] = {};
    EkZipWrite32(end, EkZipEndOfDirectorySignature);
    EkZipWrite16(end + 8, uint32_t(d->headers.size()));
    EkZipWrite16(end + 10, uint32_t(d->headers.size()));
    EkZipWrite32(end + 12, uint32_t(directory.size()));
    EkZipWrite32(end + 16, d->startOfDirectory);
    EkZipWrite16(end + 20, uint32_t(d->comment.size()));
    directory.append(reinterpret_cast<const char*>(end), kWriterEndRecordSize);
    directory.append(d->comment);
    write(directory.constData(), directory.size());
    d->device->close();
}
