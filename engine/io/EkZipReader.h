#pragma once
#include "engine/core/EkByteArray.h"
#include "engine/core/EkString.h"
#include "engine/io/EkIODevice.h"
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
    // Writes the archive's folders and files under the absolute destination.
    // Entries that would land outside it or pass through a symbolic link are
    // refused; entries whose data is refused or damaged are not written.
    // Both make the result false; the other entries are still written.
    bool extractAll(const CEkString& destination) const;

private:
    void scan() const;
    // Where the entry goes under the destination; false, with a warning, for
    // an entry that would land outside it or pass through a symbolic link.
    bool safeTarget(const CEkString& destination, int index, const CEkString& filePath,
                    CEkString* target) const;
    // False only when the file cannot be opened; a refused or damaged entry
    // clears *ok and writes nothing.
    bool extractFile(const CEkString& destination, int index, const CEkZipFileInfo& info,
                     bool* ok) const;

    CEkZipReaderPrivate* d;
};

// The data of the only entry of an archive held in memory, checked like the
// reader's; null for anything else.
CEkByteArray EkReadZipEntries(const CEkByteArray& archive);
