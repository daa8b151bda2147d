#include "engine/export/EkStagedOutputFile.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string stagedUtf8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Splits "dir/name.ext" after the last separator and before the extension of
// the file name (a leading dot is no extension).
struct SPathParts {
    std::string folder; // with its trailing separator, or empty
    std::string stem;
    std::string extension; // with its dot, or empty
};

SPathParts splitPath(const std::string& path)
{
    SPathParts parts;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, nameStart);
    const std::string name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    const size_t split = dot == std::string::npos || dot == 0 ? name.size() : dot;
    parts.stem = name.substr(0, split);
    parts.extension = name.substr(split);
    return parts;
}

std::string randomTag()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(generator()));
    return text;
}

} // namespace

CEkString EkIncompleteOutputPath(const CEkString& destination)
{
    const SPathParts parts = splitPath(stagedUtf8(destination));
    return CEkString((parts.folder + parts.stem + ".incomplete" + parts.extension).c_str());
}

CEkStagedOutputFile::CEkStagedOutputFile(const CEkString& destination) : m_destination(destination)
{
}

CEkStagedOutputFile::~CEkStagedOutputFile()
{
    discard();
}

bool CEkStagedOutputFile::create()
{
    discard();
    const std::string destination = stagedUtf8(m_destination);
    const SPathParts parts = splitPath(destination);
    // Hidden, in the destination's folder (so the final rename stays on one
    // file system), keeping the extension for tools that look at names.
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const std::string candidate =
            parts.folder + "." + parts.stem + ".part-" + randomTag() + parts.extension;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_stagingPath = CEkString(candidate.c_str());
            return true;
        }
        error = errno;
    }
    ekCritical("Failed to create a temporary file beside %s: %s", destination.c_str(),
               std::strerror(error));
    return false;
}

bool CEkStagedOutputFile::finish(EkOutputFinishMode mode)
{
    if (m_stagingPath.isEmpty())
        return false;
    const CEkString target = mode == EkOutputFinishMode::Complete
                                 ? m_destination
                                 : EkIncompleteOutputPath(m_destination);
    if (std::rename(stagedUtf8(m_stagingPath).c_str(), stagedUtf8(target).c_str()) != 0) {
        ekCritical("Failed to move the finished file to %s: %s", stagedUtf8(target).c_str(),
                   std::strerror(errno));
        discard();
        return false;
    }
    m_stagingPath = CEkString();
    return true;
}

void CEkStagedOutputFile::discard()
{
    if (m_stagingPath.isEmpty())
        return;
    ::unlink(stagedUtf8(m_stagingPath).c_str());
    m_stagingPath = CEkString();
}
