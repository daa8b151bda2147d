#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkFileInfoPrivate;
class CEkFileSystemEntry;
class CEkFileSystemMetaData;

// What one path is: cheap to copy (copies share one cache), asked of the file
// system or, for ":" names, of the resource engine at most once per group of
// answers. It never refreshes.
class CEkFileInfo {
public:
    CEkFileInfo();
    explicit CEkFileInfo(const CEkString& path);
    CEkFileInfo(const CEkFileInfo& other);
    CEkFileInfo& operator=(const CEkFileInfo& other);
    ~CEkFileInfo();

    void setFile(const CEkString& path);

    bool exists() const;
    bool isDir() const;
    bool isFile() const;
    bool isHidden() const;
    bool isSymLink() const;
    bool isReadable() const;
    bool isWritable() const;
    bool isExecutable() const;
    uint32_t permissions() const;
    bool isRelative() const;

    CEkString fileName() const;
    CEkString filePath() const;
    CEkString path() const;
    CEkString baseName() const;
    CEkString completeBaseName() const;
    CEkString suffix() const;
    CEkString completeSuffix() const;
    CEkString absoluteFilePath() const;
    CEkString absolutePath() const;
    // Links are not followed here: always empty for paths on disk.
    CEkString symLinkTarget() const;

    static bool exists(const CEkString& path);

private:
    friend class CEkDirIterator;
    // An entry with what a directory listing already told about it.
    CEkFileInfo(const CEkFileSystemEntry& entry, const CEkFileSystemMetaData& metaData);

    bool flag(uint32_t metaDataFlag, uint32_t engineFlag, uint32_t groups) const;
    CEkString name(int kind) const;

    CEkFileInfoPrivate* d;
};
