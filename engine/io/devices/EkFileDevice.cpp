/*
 * Passes transfers, seeks and size queries on to a file engine and turns its failures into an
 * error code with text. A write only sets a flag; the next read, seek, size query, end test or
 * resize clears it and flushes before the engine does anything else. The last known size is cached
 * so that the end test can often answer without the engine, and a short read discards it. Most
 * operations create the engine on demand, but flushing and the sequential test look at the pointer
 * as it is.
 */
#include "engine/io/devices/EkFileDevice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/devices/EkFileDevice_p.h"
#include "engine/io/files/EkGenericFileEngine.h"

CEkFileDevicePrivate::~CEkFileDevicePrivate() = default;

CEkAbstractFileEngine* CEkFileDevicePrivate::engine() const
{
    // Filled on first use from a const method, which is why the pointer is mutable. The method is
    // virtual, so a derived private part can supply another engine.
    if (!fileEngine)
        fileEngine.reset(new CEkGenericFileEngine(CEkString()));
    return fileEngine.get();
}

bool CEkFileDevicePrivate::writeFlush(CEkFileDevice* device)
{
    if (!lastWasWrite)
        return true;
    // Cleared before the flush, so a failed flush is reported to one caller and not repeated by
    // the next operation.
    lastWasWrite = false;
    return device->flush();
}

CEkFileDevice::CEkFileDevice(CEkFileDevicePrivate& dd) : CEkIODevice(dd) {}

CEkFileDevice::~CEkFileDevice()
{
    // Has to happen here, because the base destructor deletes the private part that holds the
    // engine. By now the overrides of derived classes are out of reach, hence the qualified call.
    CEkFileDevice::close();
}

CEkFileDevicePrivate* CEkFileDevice::d_func() const
{
    return static_cast<CEkFileDevicePrivate*>(d_ptr);
}

void CEkFileDevice::setError(FileError error, const CEkString& text)
{
    d_func()->error = error;
    setErrorString(text);
}

void CEkFileDevice::takeEngineError(FileError operationError)
{
    CEkAbstractFileEngine* engine = d_func()->engine();
    const int code = engine->error();
    // After a failed write, an engine code of UnspecifiedError becomes WriteError, while a
    // specific one such as ResourceError is kept.
    setError(code == UnspecifiedError ? operationError : FileError(code), engine->errorString());
}

CEkFileDevice::FileError CEkFileDevice::error() const
{
    return d_func()->error;
}

void CEkFileDevice::unsetError()
{
    setError(NoError, CEkString());
}

bool CEkFileDevice::isSequential() const
{
    return d_func()->fileEngine && d_func()->fileEngine->isSequential();
}

bool CEkFileDevice::flush()
{
    if (!d_func()->fileEngine) {
        CEkMessageLogger().warning("CEkFileDevice::flush: No file engine. Is IODevice open?");
        return false;
    }
    if (d_func()->fileEngine->flush())
        return true;
    takeEngineError(WriteError);
    return false;
}

void CEkFileDevice::close()
{
    if (!isOpen())
        return;
    CEkFileDevicePrivate* d = d_func();
    // Flushed while the device still counts as open. The engine is closed even when this fails,
    // but then the flush's error is the one that callers find.
    const bool flushed = flush();
    CEkIODevice::close();
    d->lastWasWrite = false;
    d->cachedSize = 0;
    const bool closed = d->fileEngine->close();
    if (!flushed)
        return; // the flush's error stays
    if (closed)
        unsetError();
    else
        setError(FileError(d->fileEngine->error()), d->fileEngine->errorString());
}

int64_t CEkFileDevice::readData(char* data, int64_t maxSize)
{
    if (maxSize == 0)
        return 0;
    CEkFileDevicePrivate* d = d_func();
    // Reset before the flush, so that an error set by the flush survives the early return.
    unsetError();
    if (!d->writeFlush(this))
        return -1;
    const int64_t n = d->engine()->read(data, maxSize);
    if (n < 0)
        takeEngineError(ReadError);
    // Also true for a failed read, where n is -1. With the cached size at 0, the next atEnd()
    // without an engine answer has to query the size afresh.
    if (n < maxSize)
        d->cachedSize = 0;
    return n;
}

int64_t CEkFileDevice::readLineData(char* data, int64_t maxSize)
{
    CEkFileDevicePrivate* d = d_func();
    if (!d->writeFlush(this))
        return -1;
    CEkAbstractFileEngine* engine = d->engine();
    // The fallback fetches the line byte by byte, and each byte comes back through readData.
    const int64_t n = engine->supportsExtension(EkFastReadLineExtension)
                          ? engine->readLine(data, maxSize)
                          : CEkIODevice::readLineData(data, maxSize);
    if (n < maxSize)
        d->cachedSize = 0;
    return n;
}

int64_t CEkFileDevice::writeData(const char* data, int64_t size)
{
    CEkFileDevicePrivate* d = d_func();
    unsetError();
    // Set before the outcome is known, so even a failed or partial write is followed by a flush.
    d->lastWasWrite = true;
    const int64_t n = d->engine()->write(data, size);
    if (n < 0)
        takeEngineError(WriteError);
    return n;
}

bool CEkFileDevice::seek(int64_t pos)
{
    CEkFileDevicePrivate* d = d_func();
    if (!isOpen()) {
        CEkMessageLogger().warning("CEkFileDevice::seek: IODevice is not open");
        return false;
    }
    if (!d->writeFlush(this))
        return false;
    // The engine moves first; the device's own position changes only when that worked, which keeps
    // the two in step.
    if (d->engine()->seek(pos) && CEkIODevice::seek(pos)) {
        unsetError();
        return true;
    }
    takeEngineError(PositionError);
    return false;
}

int64_t CEkFileDevice::size() const
{
    CEkFileDevicePrivate* d = d_func();
    // The query is const but flushing is not, hence the cast. Pending writes must reach the engine
    // first, or its size could lag behind them; a failed flush yields 0.
    if (!d->writeFlush(const_cast<CEkFileDevice*>(this)))
        return 0;
    d->cachedSize = d->engine()->size();
    return d->cachedSize;
}

bool CEkFileDevice::atEnd() const
{
    CEkFileDevicePrivate* d = d_func();
    if (!isOpen())
        return true;
    if (!d->writeFlush(const_cast<CEkFileDevice*>(this)))
        return false;
    CEkAbstractFileEngine* engine = d->engine();
    if (engine->supportsExtension(EkAtEndExtension))
        return engine->extension(EkAtEndExtension);
    // With a cached size of 100 and position 40 the answer needs no engine call. Otherwise
    // bytesAvailable() calls size(), which also refreshes the cache.
    if (pos() < d->cachedSize)
        return false;
    return bytesAvailable() == 0;
}

CEkString CEkFileDevice::fileName() const
{
    return CEkString();
}

bool CEkFileDevice::resize(int64_t size)
{
    CEkFileDevicePrivate* d = d_func();
    if (!d->writeFlush(this))
        return false;
    CEkAbstractFileEngine* engine = d->engine();
    // Pulls the position back to the new end before the file is cut, so that it does not stay
    // beyond it.
    if (isOpen() && engine->pos() > size)
        seek(size);
    if (engine->setSize(size)) {
        unsetError();
        d->cachedSize = size;
        return true;
    }
    d->cachedSize = 0;
    // Unlike takeEngineError(), this records ResizeError whatever code the engine holds, and takes
    // only its text.
    setError(ResizeError, engine->errorString());
    return false;
}

CEkFileDevice::Permissions CEkFileDevice::permissions() const
{
    // The mask is applied to the result as well, so other flags the engine may return never reach
    // the caller.
    return d_func()->engine()->fileFlags(EkPermsMask) & EkPermsMask;
}

bool CEkFileDevice::setPermissions(Permissions permissions)
{
    CEkAbstractFileEngine* engine = d_func()->engine();
    if (engine->setPermissions(permissions)) {
        unsetError();
        return true;
    }
    setError(PermissionsError, engine->errorString());
    return false;
}
