#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/files/EkFileSystemEntry.h"
#include "engine/io/files/EkFileSystemMetaData.h"

#include <cstdint>

// The engine's layer directly above the system's file calls. The operations
// keep no state and may run on any thread at once. Failures that callers turn
// into file errors report the system's error through `error`.
class CEkAbstractFileEngine;

class CEkFileSystemEngine {
public:
    // The engine that serves a name the native layer does not: a resource
    // engine for a name whose first character is ":"; null otherwise.
    static CEkAbstractFileEngine* resolveEngine(const CEkFileSystemEntry& entry,
                                                CEkFileSystemMetaData& metaData);

    static CEkFileSystemEntry absoluteName(const CEkFileSystemEntry& entry);
    static CEkFileSystemEntry currentPath();

    // "Already exists" on a level that is a directory is not a failure.
    static bool createDirectory(const CEkFileSystemEntry& entry, bool createParents);
    // With parents, stops with true at the first level that cannot be removed.
    static bool removeDirectory(const CEkFileSystemEntry& entry, bool removeEmptyParents);
    static bool removeFile(const CEkFileSystemEntry& entry, CEkSystemError& error);
    // Never replaces an existing target.
    static bool renameFile(const CEkFileSystemEntry& source, const CEkFileSystemEntry& target,
                           CEkSystemError& error);
    // Replaces an existing target.
    static bool renameOverwriteFile(const CEkFileSystemEntry& source,
                                    const CEkFileSystemEntry& target, CEkSystemError& error);
    static bool setPermissions(const CEkFileSystemEntry& entry, uint32_t permissions,
                               CEkSystemError& error);

    // Metadata of the entry itself: a symbolic link is reported as a link
    // whose type and size are those of its target (when there is one).
    static bool fillMetaData(const CEkFileSystemEntry& entry, CEkFileSystemMetaData& data,
                             uint32_t what);
    static bool fillMetaData(int fd, CEkFileSystemMetaData& data, uint32_t what);
    static bool fillPermissions(const CEkFileSystemEntry& entry, CEkFileSystemMetaData& data,
                                uint32_t what);
    // Links are not resolved: the result is always empty.
    static CEkFileSystemEntry getLinkTarget(const CEkFileSystemEntry& entry,
                                            CEkFileSystemMetaData& data);
    // Device and inode of what the path reaches; empty when it reaches nothing.
    static CEkByteArray id(const CEkFileSystemEntry& entry);

    // The absolute form handed to the system (relative paths are taken from
    // the current directory; nothing else changes).
    static CEkString longFileName(const CEkString& path);
    // The absolute form with "." and ".." segments resolved as text.
    static CEkString nativeAbsoluteFilePath(const CEkString& path);
};

// Whether the path is a directory; *existed tells whether it exists at all.
bool EkIsDirPath(const CEkString& path, bool* existed);
// Whether the path names something other than a regular file, links
// followed (a folder, FIFO, socket or device): opening a FIFO waits for a
// writer that may never come and a device reads without end.
bool EkIsSpecialFilePath(const CEkString& path);
// Device and inode of an open descriptor; empty for an invalid one.
CEkByteArray EkFileIdFromHandle(int fd);
// The entry's native path as the zero-terminated bytes that system calls take.
CEkByteArray EkNativePathBytes(const CEkFileSystemEntry& entry);
