/*
 * Carries out file operations by turning an entry into native bytes, making the POSIX or Linux
 * call and translating the outcome. Operations with an error parameter copy errno into it directly
 * after the failing call, while metadata queries set bits in entryFlags and record in
 * knownFlagsMask which bits have been determined. Both fillMetaData() overloads share
 * fillTypeAndSize(), and the path overload adds permissions through fillPermissions() only when
 * they are wanted. Relative paths are completed from the current directory before they reach the
 * system.
 */
#include "engine/io/files/EkFileSystemEngine.h"

#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkPathChars.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using MetaData = CEkFileSystemMetaData;

// The path overload of fillMetaData() clears and refills these together, whatever was asked.
// WinLnkType is in the set but is never set here, so it is always known and always off.
constexpr uint32_t kTypeAndExistence = MetaData::WinLnkType | MetaData::FileType |
                                       MetaData::DirectoryType | MetaData::HiddenAttribute |
                                       MetaData::ExistsAttribute | MetaData::SizeAttribute;

CEkByteArray nativeBytes(const CEkString& path)
{
    return path.toLocal8Bit();
}

// The inode is padded to 16 digits: device 0x801 and inode 0x2a give "801:000000000000002a". Two
// 64-bit numbers need at most 16 + 1 + 16 characters and the terminator, 34 bytes, so the buffer
// cannot overflow.
CEkByteArray idFromStat(const struct stat& st)
{
    char text[48];
    const int n =
        std::snprintf(text, sizeof text, "%llx:%016llx", static_cast<unsigned long long>(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino));
    return CEkByteArray(text, n);
}

// A name with a leading dot is hidden; "." and ".." only point at entries.
bool isHiddenName(const CEkString& name)
{
    return name.startsWith(CEkChar(u'.')) && name != CEkString(".") && name != CEkString("..");
}

void fillTypeAndSize(MetaData& data, const struct stat& st)
{
    if (S_ISDIR(st.st_mode)) {
        data.entryFlags |= MetaData::DirectoryType;
        data.size = 0;
    }
    else {
        data.entryFlags |= MetaData::FileType;
        data.size = st.st_size;
    }
    data.entryFlags |= MetaData::ExistsAttribute;
}

// Which mode bit stands for which permission flag. The user's bits (what
// this process may do) are set as the owner's but read through access().
const struct {
    uint32_t flag;
    mode_t mode;
    bool fromMode;
} kModePermissionBits[] = {
    {MetaData::OwnerReadPermission, S_IRUSR, true},
    {MetaData::OwnerWritePermission, S_IWUSR, true},
    {MetaData::OwnerExecutePermission, S_IXUSR, true},
    {MetaData::UserReadPermission, S_IRUSR, false},
    {MetaData::UserWritePermission, S_IWUSR, false},
    {MetaData::UserExecutePermission, S_IXUSR, false},
    {MetaData::GroupReadPermission, S_IRGRP, true},
    {MetaData::GroupWritePermission, S_IWGRP, true},
    {MetaData::GroupExecutePermission, S_IXGRP, true},
    {MetaData::OtherReadPermission, S_IROTH, true},
    {MetaData::OtherWritePermission, S_IWOTH, true},
    {MetaData::OtherExecutePermission, S_IXOTH, true},
};

uint32_t permissionsFromMode(mode_t mode)
{
    uint32_t flags = 0;
    for (const auto& bit : kModePermissionBits) {
        // Rows for the user's bits are skipped, because the mode describes the owner and not this
        // process. Mode 0640 gives owner read, owner write and group read; the user's bits are
        // left to fillPermissions().
        if (bit.fromMode && (mode & bit.mode))
            flags |= bit.flag;
    }
    return flags;
}

// Here the rows for the user's bits count too: a request for user read or owner read, or both,
// sets S_IRUSR once.
mode_t modeFromPermissions(uint32_t flags)
{
    mode_t mode = 0;
    for (const auto& bit : kModePermissionBits) {
        if (flags & bit.flag)
            mode |= bit.mode;
    }
    return mode;
}

bool makeDirectory(const CEkString& path)
{
    // The process's umask still takes bits away from 0777. Callers read errno after a failure, so
    // nothing that could change it may follow the mkdir() call.
    return ::mkdir(nativeBytes(CEkFileSystemEngine::longFileName(path)).constData(), 0777) == 0;
}

} // namespace

CEkByteArray EkNativePathBytes(const CEkFileSystemEntry& entry)
{
    return nativeBytes(entry.nativeFilePath());
}

CEkString CEkFileSystemEngine::longFileName(const CEkString& path)
{
    // With the current directory "/w", "a/../b" becomes "/w/a/../b"; the dots stay for the system
    // to resolve. An empty path stays empty, so it does not turn into the current directory.
    if (path.isEmpty() || path.startsWith(CEkChar(u'/')))
        return path;
    return CEkDir::currentPath() + CEkChar(u'/') + path;
}

CEkString CEkFileSystemEngine::nativeAbsoluteFilePath(const CEkString& path)
{
    if (path.isEmpty())
        return path;
    return CEkDir::cleanPath(longFileName(path));
}

CEkFileSystemEntry CEkFileSystemEngine::currentPath()
{
    // getcwd() reports ERANGE when the buffer is too small, so the buffer doubles and the call
    // repeats. Another error, such as a current directory that has been deleted, ends the loop
    // with an empty entry.
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return CEkFileSystemEntry();
        buffer.resize(buffer.size() * 2);
    }
    return CEkFileSystemEntry(CEkString::fromLocal8Bit(buffer.data()),
                              CEkFileSystemEntry::FromNativePath());
}

CEkFileSystemEntry CEkFileSystemEngine::absoluteName(const CEkFileSystemEntry& entry)
{
    CEkString result;
    // An empty entry counts as relative, so its absolute name is the current directory. An
    // absolute path that is already clean is taken over unchanged.
    if (entry.isRelative())
        result = CEkDir::cleanPath(CEkDir::currentPath() + CEkChar(u'/') + entry.filePath());
    else if (entry.isAbsolute() && entry.isClean())
        result = entry.filePath();
    else
        result = CEkDir::fromNativeSeparators(nativeAbsoluteFilePath(entry.filePath()));
    // Makes the drive letter upper case, so "c:/x" and "C:/x" get the same absolute name.
    if (!result.isEmpty() && !result.startsWith(CEkChar(u'/')) &&
        EkIsAsciiLetter(result.at(0).unicode()))
        result = result.left(1).toUpper() + result.mid(1);
    return CEkFileSystemEntry(result, CEkFileSystemEntry::FromInternalPath());
}

bool CEkFileSystemEngine::createDirectory(const CEkFileSystemEntry& entry, bool createParents)
{
    if (!createParents)
        return makeDirectory(entry.filePath());
    const CEkString dir = CEkDir::toNativeSeparators(CEkDir::cleanPath(entry.filePath()));
    const CEkChar slash(u'/');
    // A server and share, or a drive, are never created.
    int position = -1;
    if (dir.startsWith(CEkLatin1String("//"))) {
        int i = 2;
        while (i < dir.size() && dir.at(i) == slash)
            ++i;
        position = dir.indexOf(slash, i);
        if (position < 0)
            return true;
    }
    else if (dir.size() > 2 && dir.at(1) == CEkChar(u':')) {
        position = 2;
    }
    // Creates the levels from the outermost inwards, since mkdir() needs an existing parent. For
    // "/w/a/b" the first slash is at 0 and is skipped, then "/w", "/w/a" and "/w/a/b" are tried.
    // The last level has no slash after it, so next becomes the size, 6, and the following round
    // stops when position equals that size.
    for (;;) {
        int next = dir.indexOf(slash, position + 1);
        if (next < 0) {
            if (position == dir.size())
                break;
            next = dir.size();
        }
        if (next != 0) {
            const CEkString prefix = dir.left(next);
            if (!makeDirectory(prefix)) {
                // errno is saved first because the stat() inside EkIsDirPath() may overwrite it.
                // EEXIST alone is not enough to go on: a regular file in the way also gives it,
                // and then the whole call fails.
                const int error = errno;
                bool existed = false;
                if ((error != EEXIST && error != EACCES) || !EkIsDirPath(prefix, &existed))
                    return false;
            }
        }
        position = next;
    }
    return true;
}

bool CEkFileSystemEngine::removeDirectory(const CEkFileSystemEntry& entry, bool removeEmptyParents)
{
    if (!removeEmptyParents)
        return ::rmdir(EkNativePathBytes(entry).constData()) == 0;
    const CEkString dir = CEkDir::toNativeSeparators(CEkDir::cleanPath(entry.filePath()));
    int slash = dir.size();
    int oldSlash = 0;
    // Works from the innermost level outwards. For "a/b/c" the chunks are "a/b/c", "a/b" and "a";
    // for an absolute path the next slash is at 0, which ends the loop before the root is tried.
    while (slash > 0) {
        const CEkString chunk = dir.left(slash);
        if (chunk.size() == 2 && EkIsAsciiLetter(chunk.at(0).unicode()) &&
            chunk.at(1) == CEkChar(u':'))
            return true;
        bool existed = false;
        if (!EkIsDirPath(chunk, &existed))
            return false;
        // rmdir() refuses a directory that still has entries, which is what normally ends the
        // climb. oldSlash is 0 only in the first round, so failing on the requested directory
        // itself returns false, while failing on a parent returns true.
        if (::rmdir(nativeBytes(longFileName(chunk)).constData()) != 0)
            return oldSlash != 0;
        oldSlash = slash;
        slash = dir.lastIndexOf(CEkChar(u'/'), oldSlash - 1);
    }
    return true;
}

bool CEkFileSystemEngine::removeFile(const CEkFileSystemEntry& entry, CEkSystemError& error)
{
    if (::unlink(EkNativePathBytes(entry).constData()) == 0)
        return true;
    error = CEkSystemError(errno, CEkSystemError::NativeError);
    return false;
}

bool CEkFileSystemEngine::renameFile(const CEkFileSystemEntry& source,
                                     const CEkFileSystemEntry& target, CEkSystemError& error)
{
    const CEkByteArray from = EkNativePathBytes(source);
    const CEkByteArray to = EkNativePathBytes(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    error = CEkSystemError(errno, CEkSystemError::NativeError);
    // Only these two errors mean that the flag or the call is unsupported. Others, such as EEXIST
    // for a target that is already there, are final and must not reach the fallback.
    if (error.error() != EINVAL && error.error() != ENOSYS)
        return false;
    // A file system without the no-replace flag: a hard link fails on an
    // existing target, so a file moves without replacing anything.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    error = CEkSystemError(errno, CEkSystemError::NativeError);
    return false;
}

bool CEkFileSystemEngine::renameOverwriteFile(const CEkFileSystemEntry& source,
                                              const CEkFileSystemEntry& target,
                                              CEkSystemError& error)
{
    // rename() swaps the target in one step, so a reader of the target's name finds either the old
    // file or the new one. It fails with EXDEV when the two paths are on different file systems.
    if (::rename(EkNativePathBytes(source).constData(), EkNativePathBytes(target).constData()) == 0)
        return true;
    error = CEkSystemError(errno, CEkSystemError::NativeError);
    return false;
}

bool CEkFileSystemEngine::setPermissions(const CEkFileSystemEntry& entry, uint32_t permissions,
                                         CEkSystemError& error)
{
    // A request without any read or write bit is refused without a call.
    if ((permissions & 0x6666) == 0)
        return false;
    if (::chmod(EkNativePathBytes(entry).constData(), modeFromPermissions(permissions)) == 0)
        return true;
    error = CEkSystemError(errno, CEkSystemError::StandardLibraryError);
    return false;
}

// Returns false for an empty entry or a path that lstat() cannot reach. The flags in
// kTypeAndExistence are cleared before either exit, so old answers do not survive a failed call.
// An empty entry also marks everything asked as known, because there is nothing to look up later.
bool CEkFileSystemEngine::fillMetaData(const CEkFileSystemEntry& entry, CEkFileSystemMetaData& data,
                                       uint32_t what)
{
    what |= kTypeAndExistence;
    data.entryFlags &= ~kTypeAndExistence;
    data.knownFlagsMask |= MetaData::WinLnkType;
    if (entry.isEmpty()) {
        data.knownFlagsMask |= what;
        data.size = 0;
        data.mode = 0;
        return false;
    }
    data.size = 0;
    data.mode = 0;
    const CEkByteArray native = EkNativePathBytes(entry);
    struct stat st;
    // lstat() looks at the link itself; stat() would follow it and a link could never be
    // recognized.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    data.mode = st.st_mode;
    data.entryFlags &= ~MetaData::LinkType;
    data.knownFlagsMask |= MetaData::LinkType;
    if (S_ISLNK(st.st_mode)) {
        data.entryFlags |= MetaData::LinkType;
        // Type and size are the target's, so that a file opened through a
        // link reads whole; a dangling link is an existing empty file.
        struct stat target;
        if (::stat(native.constData(), &target) == 0)
            st = target;
        else
            st.st_size = 0;
    }
    fillTypeAndSize(data, st);
    if (isHiddenName(entry.fileName()) && !entry.isRoot())
        data.entryFlags |= MetaData::HiddenAttribute;
    data.knownFlagsMask |= kTypeAndExistence;
    if (what & MetaData::Permissions)
        fillPermissions(entry, data, what);
    data.knownFlagsMask |= what;
    return true;
}

// Reads the type and size of an open descriptor. It has no name to judge by, so the hidden flag is
// cleared and marked known. Permissions are not filled in, so the result is true only if the data
// now holds all that was asked for.
bool CEkFileSystemEngine::fillMetaData(int fd, CEkFileSystemMetaData& data, uint32_t what)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    data.entryFlags &= ~(MetaData::FileType | MetaData::DirectoryType | MetaData::HiddenAttribute |
                         MetaData::ExistsAttribute);
    data.mode = st.st_mode;
    fillTypeAndSize(data, st);
    data.knownFlagsMask |= MetaData::FileType | MetaData::DirectoryType |
                           MetaData::HiddenAttribute | MetaData::ExistsAttribute |
                           MetaData::SizeAttribute;
    return data.hasFlags(what);
}

bool CEkFileSystemEngine::fillPermissions(const CEkFileSystemEntry& entry,
                                          CEkFileSystemMetaData& data, uint32_t what)
{
    const CEkByteArray native = EkNativePathBytes(entry);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return data.hasFlags(what);
    // The user's bits, 0x0700, are left out of this mask, so the values found earlier by access()
    // survive when the other three sets are replaced.
    constexpr uint32_t ownerGroupOther = 0x7077;
    data.entryFlags = (data.entryFlags & ~ownerGroupOther) | permissionsFromMode(st.st_mode);
    data.knownFlagsMask |= ownerGroupOther;
    // The user's bits say what this process may do.
    const struct {
        uint32_t flag;
        int access;
    } userChecks[] = {{MetaData::UserReadPermission, R_OK},
                      {MetaData::UserWritePermission, W_OK},
                      {MetaData::UserExecutePermission, X_OK}};
    for (const auto& check : userChecks) {
        // access() costs one system call for each bit, so only the bits asked for are checked. It
        // tests with the real user and group ids and takes account of more than the mode, such as
        // a file system mounted read-only.
        if (!(what & check.flag))
            continue;
        data.entryFlags &= ~check.flag;
        if (::access(native.constData(), check.access) == 0)
            data.entryFlags |= check.flag;
        data.knownFlagsMask |= check.flag;
    }
    return data.hasFlags(what);
}

// Its lasting effect is on data, where the link flag is filled in if it was not known yet.
CEkFileSystemEntry CEkFileSystemEngine::getLinkTarget(const CEkFileSystemEntry& entry,
                                                      CEkFileSystemMetaData& data)
{
    if (!data.hasFlags(MetaData::LinkType))
        fillMetaData(entry, data, MetaData::LinkType);
    return CEkFileSystemEntry();
}

CEkByteArray CEkFileSystemEngine::id(const CEkFileSystemEntry& entry)
{
    struct stat st;
    if (entry.isEmpty() || ::stat(EkNativePathBytes(entry).constData(), &st) != 0)
        return CEkByteArray();
    return idFromStat(st);
}

// Uses the same text form as id(), so an open descriptor can be compared with a path to tell
// whether both reach the same file, even under different names.
CEkByteArray EkFileIdFromHandle(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return CEkByteArray();
    return idFromStat(st);
}

// Links are followed, so a link to a directory counts as one. existed may be null; it is set to
// false whenever stat() fails, whatever the reason.
bool EkIsDirPath(const CEkString& path, bool* existed)
{
    struct stat st;
    const bool found =
        ::stat(nativeBytes(CEkFileSystemEngine::longFileName(path)).constData(), &st) == 0;
    if (existed)
        *existed = found;
    return found && S_ISDIR(st.st_mode);
}

bool EkIsSpecialFilePath(const CEkString& path)
{
    struct stat st;
    // A path that cannot be reached gives false, so false does not mean that a regular file is
    // there.
    return ::stat(nativeBytes(CEkFileSystemEngine::longFileName(path)).constData(), &st) == 0 &&
           !S_ISREG(st.st_mode);
}
