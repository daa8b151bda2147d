#include "engine/io/devices/EkSaveFile.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/devices/EkFileDevice_p.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/files/EkTemporaryFileEngine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

class CEkSaveFilePrivate : public CEkFileDevicePrivate {
public:
    CEkAbstractFileEngine* engine() const override { return fileEngine.get(); }

    CEkString fileName;
    CEkString finalFileName;
    CEkFileDevice::FileError writeError = CEkFileDevice::NoError;
    // Kept for the failed commit to report, after close has cleared the error.
    CEkString writeErrorText;
};

namespace {

// The file a chain of symbolic links ends at; false for a dangling or looping
// chain, with errno telling which.
bool resolveLink(const CEkString& link, CEkString* target)
{
    char resolved[PATH_MAX];
    if (!::realpath(link.toLocal8Bit().constData(), resolved))
        return false;
    *target = CEkString::fromLocal8Bit(resolved);
    return true;
}

} // namespace

CEkSaveFile::CEkSaveFile(const CEkString& name) : CEkFileDevice(*new CEkSaveFilePrivate)
{
    d_func()->fileName = name;
}

CEkSaveFile::~CEkSaveFile()
{
    CEkFileDevice::close();
    if (d_func()->fileEngine)
        discard();
}

CEkSaveFilePrivate* CEkSaveFile::d_func() const
{
    return static_cast<CEkSaveFilePrivate*>(d_ptr);
}

CEkString CEkSaveFile::fileName() const
{
    return d_func()->fileName;
}

void CEkSaveFile::discard()
{
    d_func()->fileEngine->remove();
    d_func()->fileEngine.reset();
}

bool CEkSaveFile::open(OpenMode mode)
{
    CEkSaveFilePrivate* d = d_func();
    if (isOpen()) {
        CEkMessageLogger().warning("CEkSaveFile::open: File (%s) already open",
                                   d->fileName.toLocal8Bit().constData());
        return false;
    }
    unsetError();
    if (!(mode & ReadWrite)) {
        CEkMessageLogger().warning("CEkSaveFile::open: Open mode not specified");
        return false;
    }
    if ((mode & ReadOnly) || (mode & Append)) {
        CEkMessageLogger().warning("CEkSaveFile::open: Unsupported open mode 0x%x", mode);
        return false;
    }

    const CEkFileInfo target(d->fileName);
    // Through a link the save replaces the file the link ends at and keeps
    // the link; a link that ends nowhere cannot be saved through.
    d->finalFileName = d->fileName;
    if (target.isSymLink() && !resolveLink(d->fileName, &d->finalFileName)) {
        setError(OpenError,
                 "Cannot resolve the symbolic link " + d->fileName + ": " + EkErrorString(errno));
        return false;
    }

    if (target.exists() && !target.isWritable()) {
        setError(WriteError, CEkString("Existing file is not writable"));
        d->writeError = WriteError;
        return false;
    }
    if (target.isDir()) {
        setError(WriteError, CEkString("Filename refers to a directory"));
        d->writeError = WriteError;
        return false;
    }

    auto* engine = new CEkTemporaryFileEngine;
    d->fileEngine.reset(engine);
    engine->initialize(d->finalFileName, true);
    if (!engine->open(mode)) {
        takeEngineError(OpenError);
        d->fileEngine.reset();
        return false;
    }
    CEkIODevice::open(mode);
    if (target.exists())
        setPermissions(target.permissions());
    return true;
}

void CEkSaveFile::close()
{
    CEkMessageLogger().critical("CEkSaveFile::close called");
}

int64_t CEkSaveFile::writeData(const char* data, int64_t size)
{
    CEkSaveFilePrivate* d = d_func();
    if (d->writeError != NoError)
        return -1;
    const int64_t written = CEkFileDevice::writeData(data, size);
    // A short write (the disk filled up part way) leaves the new file
    // incomplete just as a failed one does: it must never be committed.
    if (written >= 0 && written < size && error() == NoError)
        setError(WriteError, CEkString("Not all bytes could be written"));
    if (error() != NoError) {
        d->writeError = error();
        d->writeErrorText = errorString();
    }
    return written;
}

bool CEkSaveFile::commit()
{
    CEkSaveFilePrivate* d = d_func();
    if (!d->fileEngine)
        return false;
    if (!isOpen()) {
        CEkMessageLogger().warning("CEkSaveFile::commit: File (%s) is not open",
                                   d->fileName.toLocal8Bit().constData());
        return false;
    }
    // The temporary engine's close only flushes and rewinds; the file is
    // still open for the sync.
    CEkFileDevice::close();
    if (error() != NoError && d->writeError == NoError) {
        d->writeError = error();
        d->writeErrorText = errorString();
    }
    if (!d->fileEngine->syncToDisk() && d->writeError == NoError) {
        d->writeError = WriteError;
        d->writeErrorText = d->fileEngine->errorString();
    }
    if (d->writeError != NoError) {
        setError(d->writeError, d->writeErrorText);
        discard();
        d->writeError = NoError;
        return false;
    }
    if (!d->fileEngine->renameOverwrite(d->finalFileName)) {
        setError(FileError(d->fileEngine->error()), d->fileEngine->errorString());
        discard();
        return false;
    }
    d->fileEngine.reset();
    return true;
}
