#include "engine/io/files/EkFile.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/devices/EkFileDevice_p.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/files/EkFileSystemEngine.h"

class CEkFilePrivate : public CEkFileDevicePrivate {
public:
    CEkAbstractFileEngine* engine() const override
    {
        if (!fileEngine)
            fileEngine.reset(CEkAbstractFileEngine::create(fileName));
        return fileEngine.get();
    }

    CEkString fileName;
};

namespace {

constexpr int64_t kCopyBlockSize = 4096;

} // namespace

CEkFile::CEkFile() : CEkFileDevice(*new CEkFilePrivate) {}

CEkFile::CEkFile(const CEkString& name) : CEkFile()
{
    d_func()->fileName = name;
}

CEkFile::~CEkFile() = default;

CEkFilePrivate* CEkFile::d_func() const
{
    return static_cast<CEkFilePrivate*>(d_ptr);
}

bool CEkFile::open(OpenMode mode)
{
    if (isOpen()) {
        CEkMessageLogger().warning("CEkFile::open: File (%s) already open",
                                   fileName().toLocal8Bit().constData());
        return false;
    }
    if (mode & Append)
        mode |= WriteOnly;
    unsetError();
    if (!(mode & ReadWrite)) {
        CEkMessageLogger().warning("CEkIODevice::open: File access not specified");
        return false;
    }
    if (!d_func()->engine()->open(mode)) {
        takeEngineError(OpenError);
        return false;
    }
    CEkIODevice::open(mode);
    if (mode & Append)
        seek(size());
    return true;
}

CEkString CEkFile::fileName() const
{
    return d_func()->engine()->fileName(EkDefaultName);
}

void CEkFile::setFileName(const CEkString& name)
{
    if (isOpen()) {
        CEkMessageLogger().warning("CEkFile::setFileName: File (%s) is already opened",
                                   fileName().toLocal8Bit().constData());
        close();
    }
    d_func()->fileEngine.reset();
    d_func()->fileName = name;
}

bool CEkFile::exists() const
{
    return d_func()->engine()->fileFlags(EkFlagsMask) & EkExistsFlag;
}

bool CEkFile::remove()
{
    if (d_func()->fileName.isEmpty()) {
        CEkMessageLogger().warning("CEkFile::remove: Empty or null file name");
        return false;
    }
    unsetError();
    close();
    if (error() != NoError)
        return false;
    CEkAbstractFileEngine* engine = d_func()->engine();
    if (engine->remove()) {
        unsetError();
        return true;
    }
    setError(RemoveError, engine->errorString());
    return false;
}

bool CEkFile::rename(const CEkString& newName)
{
    CEkFilePrivate* d = d_func();
    if (d->fileName.isEmpty()) {
        CEkMessageLogger().warning("CEkFile::rename: Empty or null file name");
        return false;
    }
    if (d->fileName == newName) {
        setError(RenameError, CEkString("Destination file is the same file."));
        return false;
    }
    if (!exists()) {
        setError(RenameError, CEkString("Source file does not exist."));
        return false;
    }
    // An existing destination is accepted only when it is this very file
    // under a name that differs in the case of its letters.
    const CEkByteArray targetId = CEkFileSystemEngine::id(CEkFileSystemEntry(newName));
    if (!targetId.isNull()) {
        const CEkByteArray ownId = d->fileEngine
                                       ? d->fileEngine->id()
                                       : CEkFileSystemEngine::id(CEkFileSystemEntry(d->fileName));
        if (!(ownId == targetId && d->fileName.compare(newName, CaseInsensitive) == 0)) {
            setError(RenameError, CEkString("Destination file exists"));
            return false;
        }
    }
    unsetError();
    close();
    if (error() != NoError)
        return false;
    if (d->engine()->rename(newName)) {
        unsetError();
        d->engine()->setFileName(newName);
        d->fileName = newName;
        return true;
    }
    if (isSequential()) {
        setError(RenameError, CEkString("Will not rename sequential file using block copy"));
        return false;
    }
    return renameByCopy(newName);
}

bool CEkFile::renameByCopy(const CEkString& newName)
{
    // Taken before the source goes, so that the copy gets them.
    const Permissions sourcePermissions = permissions();
    CEkFile out(newName);
    if (!open(ReadOnly) || !out.open(WriteOnly | Truncate)) {
        const CEkString text = out.isOpen() ? errorString() : out.errorString();
        close();
        setError(RenameError, text);
        return false;
    }
    bool failed = false;
    char block[kCopyBlockSize];
    int64_t n;
    while ((n = read(block, kCopyBlockSize)) > 0) {
        if (out.write(block, n) < n) {
            setError(RenameError, out.errorString());
            failed = true;
            break;
        }
    }
    if (n < 0) {
        setError(RenameError, errorString());
        failed = true;
    }
    if (!failed && !remove()) {
        setError(RenameError, CEkString("Cannot remove source file"));
        failed = true;
    }
    if (failed) {
        out.remove();
    }
    else {
        d_func()->engine()->setFileName(newName);
        setPermissions(sourcePermissions);
        unsetError();
        setFileName(newName);
    }
    close();
    return !failed;
}

bool CEkFile::exists(const CEkString& name)
{
    return CEkFileInfo::exists(name);
}

bool CEkFile::remove(const CEkString& name)
{
    return CEkFile(name).remove();
}

bool CEkFile::rename(const CEkString& oldName, const CEkString& newName)
{
    return CEkFile(oldName).rename(newName);
}

CEkFile::Permissions CEkFile::permissions(const CEkString& name)
{
    return CEkFile(name).permissions();
}

bool CEkFile::setPermissions(const CEkString& name, Permissions permissions)
{
    return CEkFile(name).setPermissions(permissions);
}
