#include "engine/io/zip/EkZipOutput.h"

#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkMakePath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(CEkString* reason, int error)
{
    *reason = EkErrorString(error);
    return false;
}

bool writeAll(int fd, const char* data, int64_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

uint32_t EkProcessUmask()
{
    // Setting the mask to read it would race with files other threads make,
    // so that is done only where the process's status cannot be read.
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mask;
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool EkZipMakeFolders(const CEkString& path, CEkString* reason)
{
    // Most files go into a folder that is already there: one look, not a
    // try at every level of the path.
    if (EkDirExists(path))
        return true;
    errno = 0;
    return CEkDir::mkpath(path) || fail(reason, errno);
}

bool EkZipSetFolderMode(const CEkString& path, uint32_t mode, CEkString* reason)
{
    return ::chmod(path.toLocal8Bit().constData(), mode_t(mode)) == 0 || fail(reason, errno);
}

bool EkZipWriteFile(const CEkString& path, const CEkByteArray& data, uint32_t mode,
                    CEkString* reason)
{
    const CEkByteArray target = path.toLocal8Bit();
    // A short name of its own: the target's name may already be as long as
    // the system allows.
    std::string temporary(target.constData(), size_t(target.lastIndexOf('/') + 1));
    temporary += ".ekzip-XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return fail(reason, errno);
    bool written = writeAll(fd, data.constData(), data.size()) && ::fchmod(fd, mode_t(mode)) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), target.constData()) == 0)
        return true;
    if (written)
        error = errno;
    ::unlink(temporary.c_str());
    return fail(reason, error);
}
