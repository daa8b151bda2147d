#pragma once
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/io/devices/EkIODevice.h"

class CEkZipWriterPrivate;

// Writes a ZIP archive file entry by entry: every entry deflated, named in
// UTF-8, with Unix permissions from the writer's fixed set (0775) and no
// time. `close` writes the central directory.
class CEkZipWriter {
public:
    enum Status { NoError = 0, WriteError = 1, OpenError = 2, PermissionsError = 3, FileError = 4 };
    enum EntryType { Directory = 0, File = 1 };

    CEkZipWriter(const CEkString& path, CEkIODevice::OpenMode mode);
    // Closes the archive first.
    ~CEkZipWriter();
    CEkZipWriter(const CEkZipWriter&) = delete;
    CEkZipWriter& operator=(const CEkZipWriter&) = delete;

    Status status() const;
    // An entry beyond the 65535 an archive can count is refused with a
    // warning and FileError; the archive stays whole without it.
    void addEntry(EntryType type, const CEkString& name, const CEkByteArray& contents);
    void close();

private:
    bool write(const char* data, int64_t size);

    CEkZipWriterPrivate* d;
};

// Adds the directory tree under the prefix (the archive's root when empty):
// a folder entry for the prefix, then every file and subfolder; links count
// as what they end at, and other kinds (named pipes, sockets, devices) are
// skipped with a warning. False, with the path logged, when the directory is
// missing or a file cannot be read.
bool EkZipDirectory(CEkZipWriter* writer, const CEkString& path, const CEkString& prefix);
