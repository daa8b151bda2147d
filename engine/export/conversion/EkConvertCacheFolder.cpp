/*
 * Gives each process its own folder for conversion caches, named by process id, and clears out
 * what ended processes left. EkConvertCacheFolder cleans once per process and creates the folder;
 * EkConvertCacheFilePath numbers the files in it.
 */
#include "engine/export/conversion/EkConvertCacheFolder.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkStandardLocations.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Only a name of 1 to 9 digits is taken as a process id, which keeps std::stoi in range. Signal 0
// delivers nothing and just tests for the process; a failure other than ESRCH, such as EPERM,
// means it exists.
bool processEnded(const std::string& name)
{
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
        name.size() > 9)
        return false;
    return kill(pid_t(std::stoi(name)), 0) != 0 && errno == ESRCH;
}

} // namespace

void EkCleanConvertCacheFolders(const CEkString& rootPath, int64_t ownPid)
{
    const fs::path root(rootPath.toUtf8().constData());
    const fs::path own = root / std::to_string(ownPid);
    std::error_code error;
    // An earlier process with the same id may have left files here.
    fs::remove_all(own, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        if (entry.path() == own || !entry.is_directory(error))
            continue;
        if (processEnded(entry.path().filename().string()))
            fs::remove_all(entry.path(), error);
    }
}

CEkString EkConvertCacheFolder()
{
    static std::once_flag cleaned;
    const fs::path root =
        fs::path(EkWritableLocation(EkCacheLocation).toUtf8().constData()) / "razerodarazivi";
    const fs::path own = root / std::to_string(getpid());
    // Has to come before create_directories, as the cleaning removes this process's own folder
    // too.
    std::call_once(cleaned,
                   [&] { EkCleanConvertCacheFolders(CEkString(root.string().c_str()), getpid()); });
    std::error_code error;
    fs::create_directories(own, error);
    if (error) {
        ekCritical("Failed to create the conversion cache folder %s", own.string().c_str());
        return CEkString();
    }
    return CEkString((own.string() + "/").c_str());
}

CEkString EkConvertCacheFilePath(const CEkString& folder, const char* stem, const char* suffix)
{
    static std::atomic<uint64_t> counter{0};
    // One atomic counter serves all folders and stems, so concurrent callers get different
    // numbers.
    const std::string name =
        std::string(stem) + "_" + std::to_string(++counter) + std::string(suffix);
    return folder + CEkString(name.c_str());
}
