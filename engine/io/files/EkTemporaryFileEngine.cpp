#include "engine/io/files/EkTemporaryFileEngine.h"

#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/devices/EkFileDevice.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkGenericFileEngine_p.h"
#include "engine/io/devices/EkIODevice.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPlaceholderMinimum = 6;

// The minimal-standard generator, one state per thread.
thread_local int64_t t_nameState = 17;

char nextRandomLetter()
{
    int64_t state = t_nameState & 0x7FFFFFFF;
    if (state == 0 || state == 0x7FFFFFFF)
        state = 1;
    state = state * 16807 % 2147483647;
    t_nameState = state;
    const int c = int(state % 65536 % 52);
    return char(c < 26 ? 'A' + c : 'a' + (c - 26));
}

// The last run of at least six "X" in `text` from `from` on: [begin, end).
bool findPlaceholder(const std::string& text, size_t from, size_t* begin, size_t* end)
{
    size_t runEnd = text.size();
    for (size_t i = text.size(); i > from; --i) {
        if (text[i - 1] != 'X') {
            runEnd = i - 1;
            continue;
        }
        if (runEnd - (i - 1) >= kPlaceholderMinimum && (i - 1 == from || text[i - 2] != 'X')) {
            *begin = i - 1;
            *end = runEnd;
            return true;
        }
    }
    return false;
}

// The next name to try: the first placeholder letter moves on, carrying to
// the right past "Z". False when every name has been tried.
bool nextName(std::string& name, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        char& c = name[i];
        if (c >= '0' && c <= '9') {
            c = 'a';
            return true;
        }
        if (c == 'z') {
            c = 'A';
            return true;
        }
        if (c != 'Z') {
            ++c;
            return true;
        }
        c = 'a';
    }
    return false;
}

} // namespace

CEkTemporaryFileEngine::CEkTemporaryFileEngine()
    : CEkGenericFileEngine(*new CEkGenericFileEnginePrivate)
{
}

CEkTemporaryFileEngine::~CEkTemporaryFileEngine()
{
    closeFile();
}

void CEkTemporaryFileEngine::initialize(const CEkString& name, bool nameIsTemplate)
{
    m_filePathIsTemplate = m_filePathWasTemplate = nameIsTemplate;
    static_cast<CEkGenericFileEnginePrivate*>(d_ptr)->fileEntry = CEkFileSystemEntry(name);
    if (!nameIsTemplate)
        CEkGenericFileEngine::setFileName(name);
}

void CEkTemporaryFileEngine::closeFile()
{
    static_cast<CEkGenericFileEnginePrivate*>(d_ptr)->unmapAll();
    CEkGenericFileEngine::close();
}

bool CEkTemporaryFileEngine::open(uint32_t openMode)
{
    if (m_filePathIsTemplate && !createUniqueFile())
        return false;
    return CEkGenericFileEngine::open(openMode | CEkIODevice::ReadWrite);
}

bool CEkTemporaryFileEngine::createUniqueFile()
{
    auto* d = static_cast<CEkGenericFileEnginePrivate*>(d_ptr);
    CEkString name = d->fileEntry.filePath();
    const CEkByteArray nameBytes = name.toUtf8();
    const std::string plain(nameBytes.constData(), size_t(nameBytes.size()));
    const size_t slash = plain.rfind('/');
    size_t begin = 0, end = 0;
    if (!findPlaceholder(plain, slash == std::string::npos ? 0 : slash + 1, &begin, &end))
        name += CEkLatin1String(".XXXXXX");

    const CEkFileSystemEntry absolute = CEkFileSystemEngine::absoluteName(CEkFileSystemEntry(name));
    const CEkByteArray nativeBytes = EkNativePathBytes(absolute);
    std::string path(nativeBytes.constData(), size_t(nativeBytes.size()));
    const size_t nativeSlash = path.rfind('/');
    findPlaceholder(path, nativeSlash == std::string::npos ? 0 : nativeSlash + 1, &begin, &end);
    for (size_t i = end; i > begin; --i)
        path[i - 1] = nextRandomLetter();

    for (;;) {
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        int error = errno;
        struct stat st;
        // A name taken by anything (a directory too) means: try the next one.
        const bool taken = error == EEXIST || (error == EACCES && ::lstat(path.c_str(), &st) == 0);
        if (!taken || !nextName(path, begin, end)) {
            setError(CEkFileDevice::OpenError, EkNativeErrorString(error));
            return false;
        }
    }
    CEkGenericFileEngine::setFileName(CEkString::fromUtf8(path.c_str(), int(path.size())));
    m_filePathIsTemplate = false;
    return true;
}

bool CEkTemporaryFileEngine::close()
{
    CEkGenericFileEngine::seek(0);
    setError(CEkFileDevice::UnspecifiedError, CEkString());
    return true;
}

bool CEkTemporaryFileEngine::remove()
{
    closeFile();
    if (!CEkGenericFileEngine::remove())
        return false;
    static_cast<CEkGenericFileEnginePrivate*>(d_ptr)->fileEntry = CEkFileSystemEntry();
    m_filePathIsTemplate = m_filePathWasTemplate;
    return true;
}

bool CEkTemporaryFileEngine::rename(const CEkString& newName)
{
    closeFile();
    return CEkGenericFileEngine::rename(newName);
}

bool CEkTemporaryFileEngine::renameOverwrite(const CEkString& newName)
{
    closeFile();
    return CEkGenericFileEngine::renameOverwrite(newName);
}

void CEkTemporaryFileEngine::setFileName(const CEkString& name)
{
    closeFile();
    CEkGenericFileEngine::setFileName(name);
}
