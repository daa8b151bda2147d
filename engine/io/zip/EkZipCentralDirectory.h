#pragma once
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/devices/EkFileDevice.h"
#include <cstdint>
#include <vector>

class CEkZipFileInfo;

// The archive signatures and the one host attribute the engine writes.
enum : uint32_t {
    EkZipLocalHeaderSignature = 0x04034b50,
    EkZipCentralHeaderSignature = 0x02014b50,
    EkZipEndOfDirectorySignature = 0x06054b50,
};

// Every multi-byte field of an archive is little-endian; these build and
// store values byte by byte, so the host's byte order does not matter.
inline uint32_t EkZipRead16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
inline uint32_t EkZipRead32(const unsigned char* p)
{
    return EkZipRead16(p) | EkZipRead16(p + 2) << 16;
}
inline void EkZipWrite16(unsigned char* p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}
inline void EkZipWrite32(unsigned char* p, uint32_t value)
{
    EkZipWrite16(p, value);
    EkZipWrite16(p + 2, value >> 16);
}

// Unix mode bits (the high half of a Unix entry's external attributes) and
// the engine's file permission flags, both ways.
uint32_t EkZipPermissionsFromMode(uint32_t mode);
uint32_t EkZipModeFromPermissions(uint32_t permissions);

// The status a reader or writer records for the opening of its archive file:
// 0 success, 1 the transfer error (read or write), 2 open, 3 permissions,
// 4 anything else, including a failed open that set no error.
int EkZipOpenStatus(bool opened, CEkFileDevice::FileError error,
                    CEkFileDevice::FileError transferError);

// One central-directory record: its 46 fixed bytes exactly as stored, then
// the variable parts.
struct SEkZipCentralHeader {
    enum : int {
        VersionMadeBy = 4,
        VersionNeeded = 6,
        Flags = 8,
        Method = 10,
        Crc = 16,
        CompressedSize = 20,
        UncompressedSize = 24,
        NameLength = 28,
        ExtraLength = 30,
        CommentLength = 32,
        ExternalAttributes = 38,
        LocalHeaderOffset = 42,
        FixedSize = 46,
    };
    unsigned char fixed[FixedSize] = {};
    CEkByteArray name;
    CEkByteArray extra;
    CEkByteArray comment;

    uint32_t field16(int offset) const { return EkZipRead16(fixed + offset); }
    uint32_t field32(int offset) const { return EkZipRead32(fixed + offset); }
};

// Where an archive's bytes come from: a file on disk or bytes in memory.
class CEkZipSource {
public:
    virtual ~CEkZipSource() = default;
    virtual int64_t size() const = 0;
    // Up to `count` bytes from `pos`; fewer only at the end or on an error.
    virtual CEkByteArray readAt(int64_t pos, int64_t count) = 0;
};

// The central directory of one archive and what can be derived from it: the
// description and the checked data of each entry.
class CEkZipCentralDirectory {
public:
    std::vector<SEkZipCentralHeader> headers;
    CEkByteArray comment;
    // Set by a scan that read every entry the end record counts, from an
    // archive within the profile whose entries do not overlap.
    bool whole = false;

    // Reads the end record and the central headers. A broken archive logs why
    // and keeps the headers read before the fault.
    void scan(CEkZipSource& source);
    CEkZipFileInfo entryInfo(int index) const;
    // The entry's stored name up to its first zero byte, as the listing
    // decodes it before normalisation.
    CEkString decodedName(int index) const;
    // The first entry whose decoded stored name is `name`, or -1.
    int indexOf(const CEkString& name) const;
    // The uncompressed data of the entry, checked against its declared size
    // and CRC-32. A refused or damaged entry logs why and gives a null array
    // with *ok false.
    CEkByteArray entryData(CEkZipSource& source, int index, bool* ok) const;

private:
    // Appends `count` central headers read from *pos on, moving *pos past
    // them; false, with a warning, at the first that cannot be read.
    bool readHeaders(CEkZipSource& source, int count, int64_t* pos);
};
