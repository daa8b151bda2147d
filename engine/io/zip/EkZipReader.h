#pragma once
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/devices/EkIODevice.h"
#include <cstdint>
#include <vector>

class CEkZipReaderPrivate;

// What the central directory tells about one entry. The path is normalised:
// backslashes become "/", leading "." and "/" and trailing "/" are removed.
class CEkZipFileInfo {
public:
    CEkZipFileInfo() : isDir(0), isFile(0), isSymLink(0) {}

    CEkString filePath;
    uint32_t isDir : 1;
    uint32_t isFile : 1;
    uint32_t isSymLink : 1;
    uint32_t permissions = 0;
    uint32_t crc = 0;
    int64_t size = 0;
};

// Reads a ZIP archive file: one disk, 32-bit sizes, entries stored or
// deflated, no encryption. The central directory is scanned once, at the
// first listing or lookup. Archives are outside input: every entry's data is
// checked against its size and CRC-32, and extraction keeps every write
// inside the destination.
class CEkZipReader {
public:
    // The status of the archive file's opening.
    enum Status { NoError = 0, ReadError = 1, OpenError = 2, PermissionsError = 3, FileError = 4 };

    CEkZipReader(const CEkString& path, CEkIODevice::OpenMode mode);
    ~CEkZipReader();
    CEkZipReader(const CEkZipReader&) = delete;
    CEkZipReader& operator=(const CEkZipReader&) = delete;

    Status status() const;
    bool isReadable() const;
    void close();

    std::vector<CEkZipFileInfo> fileInfoList() const;
    CEkZipFileInfo fileInfo(int index) const;
    // The uncompressed data of the first entry stored under `name`, or a null
    // array when there is none or its data is refused or damaged.
    CEkByteArray fileData(const CEkString& name) const;
    // Writes the archive's folders and files under the absolute destination,
    // each file through a temporary file renamed onto its name once whole,
    // with the archive's mode bits less the process umask. An archive whose
    // central directory is damaged, partly read, outside the profile or has
    // overlapping entries is refused whole. Otherwise an entry that would
    // land outside the destination or pass through a symbolic link, whose
    // data is refused or damaged, or that cannot be written is logged and
    // left out while the others are written. Each makes the result false.
    // An entry that names the destination itself (bsdtar's "./") is skipped.
    bool extractAll(const CEkString& destination) const;

private:
    void scan() const;
    // Where the entry goes under the destination; false, with a warning, for
    // an entry that would land outside it or pass through a symbolic link.
    bool safeTarget(const CEkString& destination, int index, const CEkString& filePath,
                    CEkString* target) const;
    // Writes one entry; false, with a warning, when it is refused, damaged or
    // cannot be written.
    bool extractFolder(const CEkString& destination, int index, const CEkZipFileInfo& info,
                       uint32_t umask) const;
    bool extractFile(const CEkString& destination, int index, const CEkZipFileInfo& info,
                     uint32_t umask) const;
    void logUnwritable(int index, const CEkString& reason) const;

    CEkZipReaderPrivate* d;
};

// The data of the only entry of an archive held in memory, checked like the
// reader's; null for anything else.
CEkByteArray EkReadZipEntries(const CEkByteArray& archive);
