#include "engine/export/EkStagedOutputFile.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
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

// The stem cut at a character's start so that it and the bytes added round it
// make a name the file system takes (NAME_MAX bytes): a destination whose name
// fits leaves too little room for what staging and marking add.
std::string stemFitting(const std::string& stem, size_t addedBytes)
{
    if (stem.size() + addedBytes <= NAME_MAX)
        return stem;
    size_t length = addedBytes < NAME_MAX ? NAME_MAX - addedBytes : 0;
    while (length > 0 && (static_cast<unsigned char>(stem[length]) & 0xC0) == 0x80)
        --length;
    return stem.substr(0, length);
}

constexpr char kIncompleteMark[] = ".incomplete";
constexpr char kStagingMark[] = ".part-";
constexpr size_t kTagLength = 8;

// The temporary files that exist now, for a signal handler to remove: fixed
// storage, as a handler may not allocate. More concurrent outputs than slots
// go unlisted.
enum EListState { kFree, kFilling, kListed };
struct SListedFile {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
SListedFile g_listedFiles[16];

int listFile(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < int(std::size(g_listedFiles)); ++i) {
        SListedFile& slot = g_listedFiles[i];
        int expected = kFree;
        if (slot.state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(kListed);
            return i;
        }
    }
    return -1;
}

void unlistFile(int& index)
{
    if (index >= 0)
        g_listedFiles[index].state.store(kFree);
    index = -1;
}

std::string randomTag()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    char text[kTagLength + 1];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(generator()));
    return text;
}

} // namespace

CEkString EkIncompleteOutputPath(const CEkString& destination)
{
    const SPathParts parts = splitPath(stagedUtf8(destination));
    const std::string stem =
        stemFitting(parts.stem, sizeof(kIncompleteMark) - 1 + parts.extension.size());
    return CEkString((parts.folder + stem + kIncompleteMark + parts.extension).c_str());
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
    // A destination whose own name the file system refuses could never be
    // renamed into: refused now, not after the whole export.
    int error = parts.stem.size() + parts.extension.size() > NAME_MAX ? ENAMETOOLONG : EEXIST;
    // Hidden, in the destination's folder (so the final rename stays on one
    // file system), keeping the extension for tools that look at names.
    const std::string stem =
        stemFitting(parts.stem, 1 + sizeof(kStagingMark) - 1 + kTagLength + parts.extension.size());
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const std::string candidate =
            parts.folder + "." + stem + kStagingMark + randomTag() + parts.extension;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_stagingPath = CEkString(candidate.c_str());
            m_listed = listFile(candidate);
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
    unlistFile(m_listed);
    m_stagingPath = CEkString();
    return true;
}

void CEkStagedOutputFile::discard()
{
    if (m_stagingPath.isEmpty())
        return;
    ::unlink(stagedUtf8(m_stagingPath).c_str());
    unlistFile(m_listed);
    m_stagingPath = CEkString();
}

void EkRemoveUnfinishedOutputFiles()
{
    for (SListedFile& slot : g_listedFiles) {
        if (slot.state.load() == kListed)
            ::unlink(slot.path);
    }
}
