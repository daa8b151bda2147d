// Creating and deleting whole directory trees (absolute paths only).
#include "engine/io/files/EkDir.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDirIterator.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileSystemEngine.h"

namespace {

// Refuses an empty or relative path with a warning naming the operation.
bool isAbsoluteDirPath(const CEkString& path, const char* operation)
{
    if (path.isEmpty()) {
        CEkMessageLogger().warning("CEkDir::%s: Empty or null path name", operation);
        return false;
    }
    if (CEkFileInfo(path).isRelative()) {
        CEkMessageLogger().warning("CEkDir::%s: only accept absolute dir path!", operation);
        return false;
    }
    return true;
}

} // namespace

bool CEkDir::mkpath(const CEkString& path)
{
    if (!isAbsoluteDirPath(path, "mkpath"))
        return false;
    return CEkFileSystemEngine::createDirectory(CEkFileSystemEntry(path), true);
}

bool CEkDir::removeRecursively(const CEkString& path)
{
    const CEkFileInfo directory(path);
    if (directory.isRelative()) {
        CEkMessageLogger().warning("CEkDir::removeRecursively: only accept absolute dir path!");
        return false;
    }
    if (!directory.exists() || !directory.isDir())
        return true;

    bool success = true;
    CEkDirIterator entries(path, CEkDirIterator::AllEntries | CEkDirIterator::Hidden |
                                     CEkDirIterator::System | CEkDirIterator::NoDotAndDotDot);
    while (entries.hasNext()) {
        const CEkString entryPath = entries.next();
        const CEkFileInfo entry = entries.fileInfo();
        // A link to a folder is removed as a link: what it points at stays.
        if (entry.isDir() && !entry.isSymLink()) {
            success = removeRecursively(entryPath) && success;
            continue;
        }
        bool removed = CEkFile::remove(entryPath);
        if (!removed) {
            const uint32_t permissions = entry.permissions();
            if (!(permissions & CEkFile::WriteUser))
                removed = CEkFile::setPermissions(entryPath, permissions | CEkFile::WriteUser) &&
                          CEkFile::remove(entryPath);
        }
        success = removed && success;
    }
    if (!success)
        return false;
    return rmdir(path);
}

bool CEkDir::rmdir(const CEkString& path)
{
    if (!isAbsoluteDirPath(path, "rmdir"))
        return false;
    return CEkFileSystemEngine::removeDirectory(CEkFileSystemEntry(path), false);
}
