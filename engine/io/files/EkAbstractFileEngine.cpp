#include "engine/io/files/EkAbstractFileEngine.h"

#include "engine/io/files/EkAbstractFileEngine_p.h"

CEkAbstractFileEnginePrivate::~CEkAbstractFileEnginePrivate() = default;

CEkAbstractFileEngine::CEkAbstractFileEngine(CEkAbstractFileEnginePrivate& dd) : d_ptr(&dd)
{
    dd.q_ptr = this;
}

CEkAbstractFileEngine::~CEkAbstractFileEngine()
{
    delete d_ptr;
}

bool CEkAbstractFileEngine::open(uint32_t)
{
    return false;
}

bool CEkAbstractFileEngine::close()
{
    return false;
}

bool CEkAbstractFileEngine::flush()
{
    return false;
}

bool CEkAbstractFileEngine::syncToDisk()
{
    return false;
}

int64_t CEkAbstractFileEngine::size() const
{
    return 0;
}

int64_t CEkAbstractFileEngine::pos() const
{
    return 0;
}

bool CEkAbstractFileEngine::seek(int64_t)
{
    return false;
}

bool CEkAbstractFileEngine::isSequential() const
{
    return false;
}

bool CEkAbstractFileEngine::remove()
{
    return false;
}

bool CEkAbstractFileEngine::rename(const CEkString&)
{
    return false;
}

bool CEkAbstractFileEngine::renameOverwrite(const CEkString&)
{
    return false;
}

bool CEkAbstractFileEngine::setSize(int64_t)
{
    return false;
}

bool CEkAbstractFileEngine::caseSensitive() const
{
    return false;
}

bool CEkAbstractFileEngine::isRelativePath() const
{
    return false;
}

uint32_t CEkAbstractFileEngine::fileFlags(uint32_t) const
{
    return 0;
}

bool CEkAbstractFileEngine::setPermissions(uint32_t)
{
    return false;
}

CEkByteArray CEkAbstractFileEngine::id() const
{
    return CEkByteArray();
}

CEkString CEkAbstractFileEngine::fileName(int) const
{
    return CEkString();
}

void CEkAbstractFileEngine::setFileName(const CEkString&) {}

int64_t CEkAbstractFileEngine::read(char*, int64_t)
{
    return -1;
}

int64_t CEkAbstractFileEngine::readLine(char* data, int64_t maxlen)
{
    int64_t count = 0;
    while (count < maxlen) {
        if (read(data + count, 1) <= 0)
            return count ? count : -1;
        if (data[count++] == '\n')
            break;
    }
    return count;
}

int64_t CEkAbstractFileEngine::write(const char*, int64_t)
{
    return -1;
}

bool CEkAbstractFileEngine::extension(int, const void*, void*)
{
    return false;
}

bool CEkAbstractFileEngine::supportsExtension(int) const
{
    return false;
}

int CEkAbstractFileEngine::error() const
{
    return d_ptr->fileError;
}

CEkString CEkAbstractFileEngine::errorString() const
{
    return d_ptr->errorString;
}

void CEkAbstractFileEngine::setError(int error, const CEkString& text) const
{
    d_ptr->setError(error, text);
}

bool CEkAbstractFileEngine::atEnd()
{
    return extension(EkAtEndExtension);
}
