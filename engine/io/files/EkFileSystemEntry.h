#pragma once

#include "engine/core/text/EkString.h"

// The path value that every file object carries: an internal path with "/"
// separators and, derived on demand, the native path handed to the system
// (always absolute). The derived form and the name positions are cached, so
// one entry must not be read from two threads at once; copies may.
class CEkFileSystemEntry {
public:
    struct FromNativePath {};
    struct FromInternalPath {};

    CEkFileSystemEntry() = default;
    // Any path; backslashes become "/".
    explicit CEkFileSystemEntry(const CEkString& path);
    // An internal path taken as given.
    CEkFileSystemEntry(const CEkString& filePath, FromInternalPath);
    // A native path taken as given; the internal path is derived on first use.
    CEkFileSystemEntry(const CEkString& nativeFilePath, FromNativePath);

    CEkString filePath() const;
    CEkString nativeFilePath() const;

    CEkString fileName() const;
    CEkString baseName() const;
    CEkString completeBaseName() const;
    CEkString suffix() const;
    CEkString completeSuffix() const;
    CEkString path() const;

    bool isRelative() const;
    bool isAbsolute() const;
    bool isClean() const;
    bool isDriveRoot() const;
    bool isRoot() const;
    bool isEmpty() const;

private:
    void resolveFilePath() const;
    void resolveNativeFilePath() const;
    void findFileNameSeparators() const;
    // Where the file name starts in the internal path.
    int fileNameStart() const;

    mutable CEkString m_filePath;
    mutable CEkString m_nativeFilePath;
    // -2 while not worked out, -1 when absent.
    mutable int m_lastSeparator = -2;
    // Offsets into the file name, -1 when it has no dot.
    mutable int m_firstDotInFileName = -2;
    mutable int m_lastDotInFileName = -1;
};
