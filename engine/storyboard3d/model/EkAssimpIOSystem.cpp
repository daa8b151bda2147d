/*
 * Lets Assimp read and write through the engine's file class. Open turns an fopen-style mode into
 * engine flags by a table lookup, opens the file and wraps it in a stream that owns it. The stream
 * then forwards reads, writes, seeks and size queries to that file. A stream made by Open goes
 * back through Close, which deletes it and with it the file object.
 */
#include "engine/storyboard3d/model/EkAssimpIOSystem.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"

#include <cstring>

namespace {

struct SEkAssimpOpenMode {
    const char* text;
    CEkIODevice::OpenMode mode;
};

// Every writing mode that is not appending or updating truncates, as fopen
// does: a shorter write must not leave the old file's tail behind.
constexpr SEkAssimpOpenMode kOpenModes[] = {
    {"r", CEkIODevice::ReadOnly},
    {"r+", CEkIODevice::ReadWrite},
    {"w", CEkIODevice::WriteOnly | CEkIODevice::Truncate},
    {"w+", CEkIODevice::ReadWrite | CEkIODevice::Truncate},
    {"a", CEkIODevice::WriteOnly | CEkIODevice::Append},
    {"a+", CEkIODevice::ReadWrite | CEkIODevice::Append},
    {"wb", CEkIODevice::WriteOnly | CEkIODevice::Truncate},
    {"wt", CEkIODevice::WriteOnly | CEkIODevice::Truncate | CEkIODevice::Text},
    {"rb", CEkIODevice::ReadOnly},
    {"rt", CEkIODevice::ReadOnly | CEkIODevice::Text},
};

const SEkAssimpOpenMode* findOpenMode(const char* mode)
{
    // Surrounding blanks are ignored, and a null mode counts as empty text, which matches no row.
    // The match is otherwise exact, so "r+b" finds nothing although "r+" does.
    const CEkByteArray trimmed = CEkByteArray(mode ? mode : "").trimmed();
    for (const SEkAssimpOpenMode& row : kOpenModes)
        if (trimmed == row.text)
            return &row;
    return nullptr;
}

} // namespace

bool CEkAssimpIOSystem::Exists(const char* file) const
{
    return CEkFile::exists(CEkString::fromUtf8(CEkByteArray(file)));
}

char CEkAssimpIOSystem::getOsSeparator() const
{
    return '/';
}

Assimp::IOStream* CEkAssimpIOSystem::Open(const char* file, const char* mode)
{
    const SEkAssimpOpenMode* openMode = findOpenMode(mode);
    if (!openMode)
        return nullptr;
    const CEkString name = CEkString::fromUtf8(CEkByteArray(file));
    auto engineFile = std::make_unique<CEkFile>(name);
    if (!engineFile->open(openMode->mode)) {
        ekCritical() << "Failed to open 3D scene file " << name << " due to "
                     << engineFile->errorString();
        return nullptr;
    }
    return new CEkAssimpIOStream(std::move(engineFile));
}

void CEkAssimpIOSystem::Close(Assimp::IOStream* stream)
{
    delete stream;
}

CEkAssimpIOStream::CEkAssimpIOStream(std::unique_ptr<CEkFile> file) : m_file(std::move(file)) {}

CEkAssimpIOStream::~CEkAssimpIOStream() = default;

size_t CEkAssimpIOStream::Read(void* buffer, size_t size, size_t count)
{
    // Also keeps a zero size out of the division below.
    if (size == 0 || count == 0)
        return 0;
    const int64_t bytes = m_file->read(static_cast<char*>(buffer), int64_t(size * count));
    // As with fread, a partly read element is not counted: 10 bytes read at size 4 give 2. A
    // negative result from the file counts as nothing read.
    return bytes > 0 ? size_t(bytes) / size : 0;
}

size_t CEkAssimpIOStream::Write(const void* buffer, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    const int64_t bytes = m_file->write(static_cast<const char*>(buffer), int64_t(size * count));
    return bytes > 0 ? size_t(bytes) / size : 0;
}

aiReturn CEkAssimpIOStream::Seek(size_t offset, aiOrigin origin)
{
    // A negative offset arrives as a wrapped size_t. Where size_t has 64 bits the cast restores
    // the sign, so -4 from the end of a 100-byte file gives 96.
    int64_t target = int64_t(offset);
    if (origin == aiOrigin_CUR)
        target += m_file->pos();
    else if (origin == aiOrigin_END)
        target += m_file->size();
    return m_file->seek(target) ? aiReturn_SUCCESS : aiReturn_FAILURE;
}

size_t CEkAssimpIOStream::Tell() const
{
    return size_t(m_file->pos());
}

size_t CEkAssimpIOStream::FileSize() const
{
    return size_t(m_file->size());
}

void CEkAssimpIOStream::Flush()
{
    m_file->flush();
}
