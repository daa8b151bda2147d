/*
 * Carries out file operations on a C stream and its descriptor, keeping the state of both in one
 * private object that the methods share. Reads and writes pass switchTo, which flushes when the
 * direction changes, and then go to the private stream functions. Large writes, syncing and
 * resizing work on the descriptor, so what the stream has buffered must go out first. Removing,
 * renaming and setting permissions go by path through CEkFileSystemEngine and need no open stream.
 * The usual order is name, open, transfers, close; the destructor closes a stream left open and
 * releases the mapped views.
 */
#include "engine/io/files/EkGenericFileEngine.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkGenericFileEngine_p.h"
#include "engine/io/devices/EkIODevice.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using MetaData = CEkFileSystemMetaData;

// Writes of at least this many bytes bypass the stream's buffer.
constexpr int64_t kDirectWriteSize = 16384;

constexpr uint32_t kRead = CEkIODevice::ReadOnly;
constexpr uint32_t kWrite = CEkIODevice::WriteOnly;
constexpr uint32_t kAppend = CEkIODevice::Append;
constexpr uint32_t kTruncate = CEkIODevice::Truncate;

// Out of descriptors is a resource error, anything else an open error.
int openFailureCode(int errorNumber)
{
    return errorNumber == EMFILE ? CEkFileDevice::ResourceError : CEkFileDevice::OpenError;
}

// Out of disk space is a resource error, anything else a write error.
int writeFailureCode(int errorNumber)
{
    return errorNumber == ENOSPC ? CEkFileDevice::ResourceError : CEkFileDevice::WriteError;
}

} // namespace

CEkGenericFileEnginePrivate::~CEkGenericFileEnginePrivate() = default;

// Turns the open flags into an fopen mode. Read and write on an existing file gives "rb+", which
// keeps the contents; on a missing one it gives "wb+", because "rb+" fails when there is no file.
// Read, write and truncate together skip the first branch and end at "wb+".
const char* CEkGenericFileEnginePrivate::fopenMode(uint32_t mode)
{
    const char* text = "";
    if ((mode & kRead) && !(mode & kTruncate)) {
        text = "rb";
        if (mode & kWrite) {
            CEkFileSystemMetaData existing;
            const bool isFile =
                !fileEntry.isEmpty() &&
                CEkFileSystemEngine::fillMetaData(fileEntry, existing, MetaData::FileType) &&
                (existing.entryFlags & MetaData::FileType) && existing.exists();
            text = isFile ? "rb+" : "wb+";
        }
    }
    else if (mode & kWrite) {
        text = (mode & kRead) ? "wb+" : "wb";
    }
    // Tested last so that it overrides the choice above: the "ab" modes create a missing file,
    // keep existing contents and put every write at the end.
    if (mode & kAppend)
        text = (mode & kRead) ? "ab+" : "ab";
    return text;
}

bool CEkGenericFileEnginePrivate::openStream(const char* mode)
{
    const CEkByteArray path = EkNativePathBytes(fileEntry);
    do {
        fh = std::fopen(path.constData(), mode);
    } while (!fh && errno == EINTR);
    if (!fh) {
        // Copied at once, since the calls that build the error may change errno.
        const int errorNumber = errno;
        setError(openFailureCode(errorNumber), EkErrorString(errorNumber));
        return false;
    }
    // The descriptor belongs to the stream. fclose closes it too, so it must not be closed
    // separately.
    fd = fileno(fh);
    return true;
}

// Makes sure the wanted flags are known and returns whether the entry exists. A named entry is
// asked by path even while the stream is open; the descriptor serves only when there is no name.
// Resetting tried lets the query run again, but only flags not yet known are fetched, so a caller
// that needs a fresh value clears its flag first, as size() does.
bool CEkGenericFileEnginePrivate::doStat(uint32_t flags) const
{
    if (!tried || !metaData.hasFlags(flags)) {
        tried = true;
        if (fh && fileEntry.isEmpty())
            CEkFileSystemEngine::fillMetaData(fd, metaData, flags);
        const uint32_t missing = flags & ~metaData.knownFlagsMask;
        if (missing && !fileEntry.isEmpty())
            CEkFileSystemEngine::fillMetaData(fileEntry, metaData, missing);
    }
    return metaData.exists();
}

// Repeats fread until len bytes have arrived, the file ends or an error stops it. With 10 bytes
// asked and 4 left, the first call returns 4 and the next returns 0. An error after some bytes
// still returns their count; -1 is for an error with nothing read.
int64_t CEkGenericFileEnginePrivate::readStream(char* data, int64_t len)
{
    if (!fh)
        return -1;
    if (len < 0) {
        setError(CEkFileDevice::ReadError, EkErrorString(EINVAL));
        return -1;
    }
    int64_t total = 0;
    for (;;) {
        // fread sets errno only on failure, so a stale EINTR would be taken for a new interruption
        // and repeat the loop.
        errno = 0;
        const size_t got = std::fread(data + total, 1, size_t(len - total), fh);
        if (std::feof(fh)) {
            // Clears the end mark, so a file that grows can be read on.
            if (got == 0)
                fseeko(fh, ftello(fh), SEEK_SET);
            total += int64_t(got);
            return total;
        }
        total += int64_t(got);
        if (got == 0 && errno == EINTR) {
            clearerr(fh);
            continue;
        }
        if (got == 0 || total >= len)
            break;
        if (errno == EINTR)
            clearerr(fh);
    }
    if (total)
        return total;
    setError(CEkFileDevice::ReadError, EkErrorString(errno));
    return -1;
}

// Reads up to and including the next newline, at most maxlen bytes. At the end of the file with
// nothing read it returns -1 without setting an error, where readStream returns 0.
int64_t CEkGenericFileEnginePrivate::readLineStream(char* data, int64_t maxlen)
{
    if (!fh)
        return -1;
    if (maxlen <= 0)
        return 0;
    // Byte by byte rather than fgets, which would add its terminator after
    // maxlen bytes, one past a caller buffer of exactly that size.
    int64_t count = 0;
    errno = 0;
    // One lock covers the whole line, which is what permits the cheaper unlocked calls. The error
    // and end marks are read before it is released.
    flockfile(fh);
    while (count < maxlen) {
        const int c = getc_unlocked(fh);
        if (c == EOF)
            break;
        data[count++] = char(c);
        if (c == '\n')
            break;
    }
    const bool failed = count == 0 || (ferror_unlocked(fh) && errno != EAGAIN);
    const bool atEnd = feof_unlocked(fh);
    funlockfile(fh);
    if (failed) {
        if (!atEnd)
            setError(CEkFileDevice::ReadError, EkErrorString(errno));
        return -1;
    }
    // The terminator is written only if there is room. With maxlen 4, "ab\n" returns 3 and sets
    // data[3]; "abcd" returns 4 and stays unterminated, so callers must go by the count.
    if (count < maxlen)
        data[count] = '\0';
    return count;
}

// Returns how much the stream accepted. A result below len means fwrite stopped for a reason other
// than a signal, and errno is left for writeStream to report.
int64_t CEkGenericFileEnginePrivate::writeBuffered(const char* data, int64_t len)
{
    int64_t total = 0;
    while (total < len) {
        errno = 0;
        const size_t written = std::fwrite(data + total, 1, size_t(len - total), fh);
        total += int64_t(written);
        if (written == 0 && errno != EINTR)
            break;
        if (errno == EINTR)
            clearerr(fh);
    }
    return total;
}

int64_t CEkGenericFileEnginePrivate::writeDescriptor(const char* data, int64_t len)
{
    // The stream would first top up its small buffer and so split every
    // large block into two system writes; once it holds nothing, the block
    // goes to the descriptor in one.
    if (std::fflush(fh) != 0)
        return 0;
    int64_t total = 0;
    errno = 0;
    while (total < len) {
        // The system may take only part of the block. If 12000 of 20000 bytes are written, the
        // next turn offers the remaining 8000 from data + 12000.
        const ssize_t written = ::write(fd, data + total, size_t(len - total));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        total += written;
    }
    // The stream keeps its own idea of the position: give it the real one.
    const int errorNumber = errno;
    // On a pipe lseek fails, and there is no stream position to correct.
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position >= 0)
        fseeko(fh, position, SEEK_SET);
    // The repositioning may have changed errno, from which writeStream builds its error.
    errno = errorNumber;
    return total;
}

// Returns the bytes taken, which may be fewer than len; -1 means that none were. A partial write
// counts as success and sets no error here. The cached size is dropped, since the file may have
// grown.
int64_t CEkGenericFileEnginePrivate::writeStream(const char* data, int64_t len)
{
    if (!fh)
        return -1;
    if (len < 0) {
        setError(CEkFileDevice::WriteError, EkErrorString(EINVAL));
        return -1;
    }
    if (len == 0) {
        metaData.clearFlags(MetaData::SizeAttribute);
        return 0;
    }
    // A block of 16383 bytes goes through the stream's buffer, one of 16384 straight to the
    // descriptor.
    const int64_t total =
        len >= kDirectWriteSize ? writeDescriptor(data, len) : writeBuffered(data, len);
    if (total) {
        metaData.clearFlags(MetaData::SizeAttribute);
        return total;
    }
    const int errorNumber = errno;
    setError(writeFailureCode(errorNumber), EkErrorString(errorNumber));
    return -1;
}

// Only records the name; the disk is not touched until open() or a query.
CEkGenericFileEngine::CEkGenericFileEngine(const CEkString& fileName)
    : CEkAbstractFileEngine(*new CEkGenericFileEnginePrivate)
{
    d_func()->fileEntry = CEkFileSystemEntry(fileName);
}

CEkGenericFileEngine::CEkGenericFileEngine(CEkGenericFileEnginePrivate& dd)
    : CEkAbstractFileEngine(dd)
{
}

// Closes before unmapping, which is allowed because a view stays valid after its descriptor is
// closed. The virtual call to close() resolves to this class here, even when the object was of a
// derived one.
CEkGenericFileEngine::~CEkGenericFileEngine()
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (d->fh)
        close();
    d->unmapAll();
}

// The cast relies on both constructors handing the base a CEkGenericFileEnginePrivate. The result
// is not const, so const queries can update the cached state.
CEkGenericFileEnginePrivate* CEkGenericFileEngine::d_func() const
{
    return static_cast<CEkGenericFileEnginePrivate*>(d_ptr);
}

// A stream open for both directions may not go from writing to reading without a flush or seek in
// between. Transfers in the same direction keep their buffering.
void CEkGenericFileEngine::switchTo(int command)
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (d->lastIOCommand != command) {
        flush();
        d->lastIOCommand = command;
    }
}

// Completes the flags, opens the stream and, for append, moves to the end. The completed flags are
// stored because flush(), syncToDisk() and map() decide by them.
bool CEkGenericFileEngine::open(uint32_t openMode)
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (d->fileEntry.isEmpty()) {
        ekWarning("%s", "CEkGenericFileEngine::open: No file name specified");
        setError(CEkFileDevice::OpenError, CEkString("No file name specified"));
        return false;
    }
    if (openMode & kAppend)
        openMode |= kWrite;
    // Plain write-only empties the file. Together with read or append the contents stay, unless
    // the caller passes truncate.
    if ((openMode & (kRead | kWrite | kAppend)) == kWrite)
        openMode |= kTruncate;
    d->openMode = openMode;
    d->lastFlushFailed = false;
    d->tried = false;
    d->fh = nullptr;
    if (!d->openStream(d->fopenMode(openMode)))
        return false;
    // fopen accepts a directory for reading but refuses it for writing, so only read-only opens
    // need the check. Asking the descriptor tests what was really opened, whatever the name refers
    // to by now.
    if (!(openMode & kWrite)) {
        CEkFileSystemMetaData opened;
        CEkFileSystemEngine::fillMetaData(d->fd, opened, MetaData::DirectoryType);
        if (opened.isDirectory()) {
            setError(CEkFileDevice::OpenError, CEkString("file to open is a directory"));
            std::fclose(d->fh);
            d->fh = nullptr;
            d->fd = -1;
            return false;
        }
    }
    // Writes go to the end anyway in append mode; the seek makes pos() report the end from the
    // start.
    if (openMode & kAppend) {
        int result;
        do {
            result = fseeko(d->fh, 0, SEEK_END);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int errorNumber = errno;
            setError(openFailureCode(errorNumber), EkErrorString(errorNumber));
            return false;
        }
    }
    return true;
}

// Returns false when nothing is open, when an earlier flush had failed or when fclose fails.
// Mapped views are left alone; they last until unmapped or until the engine is destroyed.
bool CEkGenericFileEngine::close()
{
    CEkGenericFileEnginePrivate* d = d_func();
    d->openMode = 0;
    if (!d->fh)
        return false;
    // fclose writes what the stream still holds; an earlier failed flush is
    // not retried and makes the close fail.
    const bool flushed = !d->lastFlushFailed;
    d->tried = false;
    const int result = std::fclose(d->fh);
    const int errorNumber = errno;
    d->fh = nullptr;
    d->fd = -1;
    if (!flushed)
        return false;
    if (result != 0) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(errorNumber));
        return false;
    }
    return true;
}

// Has nothing to do, and succeeds, without write mode. After one failure it returns false without
// trying again, until open() or setFileName() resets lastFlushFailed.
bool CEkGenericFileEngine::flush()
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (!(d->openMode & kWrite))
        return true;
    if (!d->fh || d->lastFlushFailed)
        return false;
    errno = 0;
    const bool failed = std::fflush(d->fh) != 0;
    const int errorNumber = errno;
    d->lastFlushFailed = failed;
    // Records that no transfer is pending, so seek() can skip its own flush.
    d->lastIOCommand = CEkGenericFileEnginePrivate::IOFlushCommand;
    if (!failed)
        return true;
    setError(writeFailureCode(errorNumber), EkErrorString(errorNumber));
    return false;
}

// Flushing only hands the stream's bytes to the system; fsync then asks for them to reach the
// device. It runs even after a failed flush, so that what did get out is kept, but the result is
// still false.
bool CEkGenericFileEngine::syncToDisk()
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (!(d->openMode & kWrite))
        return true;
    const bool flushed = flush();
    if (d->fd < 0 || ::fsync(d->fd) != 0)
        return false;
    return flushed;
}

// Flushes first so that buffered bytes count: 100 bytes on disk and 20 in the buffer give 120. The
// cached size is discarded each time, as other writers can change the file.
int64_t CEkGenericFileEngine::size() const
{
    CEkGenericFileEnginePrivate* d = d_func();
    const_cast<CEkGenericFileEngine*>(this)->flush();
    d->tried = false;
    d->metaData.clearFlags(MetaData::SizeAttribute);
    if (!d->doStat(MetaData::SizeAttribute)) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(errno));
        return 0;
    }
    return d->metaData.size;
}

// Returns 0 when no stream is open and -1, with an error set, when the position cannot be told, as
// on a pipe.
int64_t CEkGenericFileEngine::pos() const
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (!d->fh)
        return 0;
    const int64_t position = ftello(d->fh);
    if (position == -1)
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(errno));
    return position;
}

// Buffered output belongs to the old position and is flushed before moving. Positions past the end
// are accepted; negative ones are refused.
bool CEkGenericFileEngine::seek(int64_t pos)
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (!d->fh)
        return false;
    if (d->lastIOCommand != CEkGenericFileEnginePrivate::IOFlushCommand && !flush())
        return false;
    if (pos < 0)
        return false;
    int result;
    do {
        result = fseeko(d->fh, pos, SEEK_SET);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        setError(CEkFileDevice::ReadError, EkErrorString(errno));
        return false;
    }
    return true;
}

// Character devices, pipes and sockets count as sequential. The first answer is kept until
// setFileName() resets it.
bool CEkGenericFileEngine::isSequential() const
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (d->sequential == CEkGenericFileEnginePrivate::NotAsked) {
        struct stat st;
        const bool sequential =
            d->fd >= 0 && ::fstat(d->fd, &st) == 0 &&
            (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
        d->sequential = sequential ? CEkGenericFileEnginePrivate::IsSequential
                                   : CEkGenericFileEnginePrivate::NotSequential;
    }
    return d->sequential == CEkGenericFileEnginePrivate::IsSequential;
}

bool CEkGenericFileEngine::remove()
{
    CEkGenericFileEnginePrivate* d = d_func();
    CEkSystemError error(0, CEkSystemError::NoScope);
    const bool removed = CEkFileSystemEngine::removeFile(d->fileEntry, error);
    // What was known about the entry no longer holds, so the next query asks the system again.
    d->metaData.clear();
    if (!removed)
        setError(CEkFileDevice::RemoveError, error.toString());
    return removed;
}

bool CEkGenericFileEngine::rename(const CEkString& newName)
{
    return renameWith(&CEkFileSystemEngine::renameFile, newName);
}

bool CEkGenericFileEngine::renameOverwrite(const CEkString& newName)
{
    return renameWith(&CEkFileSystemEngine::renameOverwriteFile, newName);
}

// Shared body of both renames; they differ only in the call passed in. The engine keeps its old
// name afterwards, and setFileName() is what changes it.
bool CEkGenericFileEngine::renameWith(RenameCall call, const CEkString& newName)
{
    CEkSystemError error(0, CEkSystemError::NoScope);
    if (call(d_func()->fileEntry, CEkFileSystemEntry(newName), error))
        return true;
    setError(CEkFileDevice::RenameError, error.toString());
    return false;
}

// Resizes through the descriptor when open, otherwise through a temporary engine that is closed on
// return.
bool CEkGenericFileEngine::setSize(int64_t size)
{
    CEkGenericFileEnginePrivate* d = d_func();
    if (d->fd >= 0) {
        const int64_t position = pos();
        // The seek flushes pending writes before the cut, so they cannot land afterwards and
        // lengthen the file again. It also rejects a negative size.
        if (seek(size) && ::ftruncate(d->fd, size) == 0) {
            // The old position is kept if it still lies inside the file. After shrinking to 50
            // bytes, position 80 becomes 50 and position 30 stays.
            seek(std::min(position, size));
            return true;
        }
        seek(position);
        return false;
    }
    if (d->fileEntry.isEmpty())
        return false;
    CEkGenericFileEngine file(d->fileEntry.filePath());
    // Read and write together keep an existing file's contents; write-only would empty it.
    if (!file.open(kRead | kWrite))
        return false;
    if (!file.setSize(size)) {
        setError(CEkFileDevice::ResizeError, file.errorString());
        return false;
    }
    return true;
}

bool CEkGenericFileEngine::isRelativePath() const
{
    return d_func()->fileEntry.isRelative();
}

// Translates the requested groups of flags into one metadata query and copies back what was found.
// EkRefresh drops cached knowledge first. The local disk flag is given whether or not the entry
// exists.
uint32_t CEkGenericFileEngine::fileFlags(uint32_t type) const
{
    CEkGenericFileEnginePrivate* d = d_func();
    uint32_t answer = 0;
    if (type & EkRefresh)
        d->metaData.clear();
    if (type & EkFlagsMask)
        answer |= EkLocalDiskFlag;
    uint32_t query = type & EkPermsMask;
    if (type & EkTypesMask)
        query |= MetaData::LinkType | MetaData::FileType | MetaData::DirectoryType;
    if (type & EkFlagsMask)
        query |= MetaData::HiddenAttribute | MetaData::ExistsAttribute;
    query |= MetaData::LinkType;
    const bool exists = d->doStat(query);
    const MetaData& data = d->metaData;
    if (exists && (type & EkPermsMask))
        answer |= data.entryFlags & type & EkPermsMask;
    // The link flag is added beside the directory or file flag. Existence is not considered here,
    // so a caller that needs it must ask for the flags group as well.
    if (type & EkTypesMask) {
        if ((type & EkLinkType) && (data.entryFlags & (MetaData::LinkType | MetaData::WinLnkType)))
            answer |= EkLinkType;
        answer |= data.isDirectory() ? EkDirectoryType : EkFileType;
    }
    if ((type & EkFlagsMask) && exists) {
        answer |= EkExistsFlag;
        // The root directory is reported as root and never as hidden.
        if (d->fileEntry.isRoot())
            answer |= EkRootFlag;
        else if (data.entryFlags & MetaData::HiddenAttribute)
            answer |= EkHiddenFlag;
    }
    return answer;
}

bool CEkGenericFileEngine::setPermissions(uint32_t permissions)
{
    CEkSystemError error(0, CEkSystemError::NoScope);
    if (CEkFileSystemEngine::setPermissions(d_func()->fileEntry, permissions, error))
        return true;
    setError(CEkFileDevice::PermissionsError, error.toString());
    return false;
}

CEkByteArray CEkGenericFileEngine::id() const
{
    CEkGenericFileEnginePrivate* d = d_func();
    // An open file is identified by its descriptor, which stays right even if the name now refers
    // to another file.
    if (d->fd >= 0)
        return EkFileIdFromHandle(d->fd);
    return CEkFileSystemEngine::id(d->fileEntry);
}

// Returns the part of the name selected by kind; unknown kinds give the path as stored. The two
// absolute kinds share the code that builds the full path and part ways only at the end.
CEkString CEkGenericFileEngine::fileName(int kind) const
{
    const CEkFileSystemEntry& entry = d_func()->fileEntry;
    switch (kind) {
    case EkBaseName:
        return entry.fileName();
    case EkPathName:
        return entry.path();
    case EkAbsoluteName:
    case EkAbsolutePathName: {
        CEkString result;
        const CEkString path = entry.filePath();
        // A relative path is joined to the current directory and cleaned. An absolute one goes
        // through the system call if it starts with "/" or contains "." or ".." parts; a drive
        // path already in full form is kept.
        if (entry.isRelative()) {
            result = CEkDir::cleanPath(CEkDir::currentPath() + CEkChar(u'/') + path);
        }
        else if (path.startsWith(CEkChar(u'/')) || path.size() == 2 ||
                 (path.size() > 2 && path.at(2) != CEkChar(u'/')) ||
                 path.indexOf(CEkLatin1String("/../")) >= 0 ||
                 path.indexOf(CEkLatin1String("/./")) >= 0 ||
                 path.endsWith(CEkLatin1String("/..")) || path.endsWith(CEkLatin1String("/."))) {
            result =
                CEkDir::fromNativeSeparators(CEkFileSystemEngine::nativeAbsoluteFilePath(path));
        }
        else {
            result = path;
        }
        // Gives drive letters one form, so "c:/x" becomes "C:/x".
        if (!result.isEmpty() && !result.startsWith(CEkChar(u'/')))
            result = result.left(1).toUpper() + result.mid(1);
        if (kind == EkAbsoluteName)
            return result;
        const int slash = result.lastIndexOf(CEkChar(u'/'));
        if (slash < 0)
            return result;
        // Keeps the slash of a drive root: "C:/x" gives "C:/", since "C:" alone would not name the
        // root.
        if (slash == 2 && !result.startsWith(CEkChar(u'/')))
            return result.left(3);
        // "/a/b.txt" gives "/a". For "/x" the slash is at 0, and the minimum of 1 keeps the result
        // "/" instead of empty.
        return result.left(std::max(slash, 1));
    }
    case EkLinkName: {
        CEkGenericFileEnginePrivate* d = d_func();
        return CEkFileSystemEngine::getLinkTarget(entry, d->metaData).filePath();
    }
    default:
        return entry.filePath();
    }
}

// Only resets the fields and closes nothing, so a stream still open has to be closed before the
// name is changed.
void CEkGenericFileEngine::setFileName(const CEkString& name)
{
    CEkGenericFileEnginePrivate* d = d_func();
    d->fd = -1;
    d->sequential = CEkGenericFileEnginePrivate::NotAsked;
    d->tried = false;
    d->openMode = 0;
    d->fh = nullptr;
    d->lastIOCommand = CEkGenericFileEnginePrivate::IOFlushCommand;
    d->lastFlushFailed = false;
    d->fileEntry = CEkFileSystemEntry(name);
}

int64_t CEkGenericFileEngine::read(char* data, int64_t maxlen)
{
    switchTo(CEkGenericFileEnginePrivate::IOReadCommand);
    return d_func()->readStream(data, maxlen);
}

int64_t CEkGenericFileEngine::readLine(char* data, int64_t maxlen)
{
    switchTo(CEkGenericFileEnginePrivate::IOReadCommand);
    return d_func()->readLineStream(data, maxlen);
}

int64_t CEkGenericFileEngine::write(const char* data, int64_t len)
{
    switchTo(CEkGenericFileEnginePrivate::IOWriteCommand);
    return d_func()->writeStream(data, len);
}

// Dispatches the optional operations. For mapping and unmapping, option and output are used
// without a null test and must point to the structures of that extension.
bool CEkGenericFileEngine::extension(int extension, const void* option, void* output)
{
    CEkGenericFileEnginePrivate* d = d_func();
    switch (extension) {
    case EkAtEndExtension:
        // feof turns true only after a read has met the end, so this does not predict it. For
        // files that are not sequential the answer is false.
        return d->fh && isSequential() && std::feof(d->fh);
    case EkMapExtension: {
        const auto* request = static_cast<const SEkMapExtensionOption*>(option);
        auto* result = static_cast<SEkMapExtensionReturn*>(output);
        result->address = d->map(request->offset, request->size, request->flags);
        return result->address != nullptr;
    }
    case EkUnMapExtension:
        return d->unmap(static_cast<const SEkUnMapExtensionOption*>(option)->address);
    default:
        return false;
    }
}

// Tells what can be asked at this moment: the end test needs an open sequential stream. Mapping is
// announced even while closed, when map() itself refuses with a permissions error.
bool CEkGenericFileEngine::supportsExtension(int extension) const
{
    CEkGenericFileEnginePrivate* d = d_func();
    switch (extension) {
    case EkAtEndExtension:
        return d->fh && isSequential();
    // Announces that readLine() may be used directly; extension() has no case for it and returns
    // false.
    case EkFastReadLineExtension:
        return d->fh != nullptr;
    case EkMapExtension:
    case EkUnMapExtension:
        return true;
    default:
        return false;
    }
}
