// Memory mapping of the generic file engine: one view per map call, found
// again by the address handed out.
#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/files/EkGenericFileEngine_p.h"
#include "engine/io/devices/EkIODevice.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

unsigned char* CEkGenericFileEnginePrivate::map(int64_t offset, int64_t size, int flags)
{
    if (openMode == 0) {
        setError(CEkFileDevice::PermissionsError, EkErrorString(EACCES));
        return nullptr;
    }
    if (offset < 0 || size < 0 || (offset == 0 && size == 0)) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(EINVAL));
        return nullptr;
    }
    if (fd < 0) {
        setError(CEkFileDevice::PermissionsError, EkErrorString(EACCES));
        return nullptr;
    }
    // A view past the end of the file would fault on first touch; like a
    // mapping of the whole file, it is refused. Size 0 maps to the end.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(errno));
        return nullptr;
    }
    if (size == 0)
        size = st.st_size - offset;
    if (size <= 0 || offset + size > st.st_size) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(EINVAL));
        return nullptr;
    }

    int protection = PROT_NONE;
    int sharing = MAP_SHARED;
    if (flags & EkMapPrivateOption) {
        protection = PROT_READ | PROT_WRITE;
        sharing = MAP_PRIVATE;
    }
    else if (openMode & CEkIODevice::WriteOnly) {
        protection = PROT_READ | PROT_WRITE;
    }
    else if (openMode & CEkIODevice::ReadOnly) {
        protection = PROT_READ;
    }

    static const int64_t granularity = ::sysconf(_SC_PAGESIZE);
    const int extra = int(offset % granularity);
    const size_t length = size_t(size + extra);
    void* view = ::mmap(nullptr, length, protection, sharing, fd, offset - extra);
    if (view == MAP_FAILED) {
        const int errorNumber = errno;
        setError(errorNumber == EACCES || errorNumber == EPERM ? CEkFileDevice::PermissionsError
                                                               : CEkFileDevice::UnspecifiedError,
                 EkErrorString(errorNumber));
        return nullptr;
    }
    unsigned char* address = static_cast<unsigned char*>(view) + extra;
    maps[address] = SMapping{extra, length};
    return address;
}

bool CEkGenericFileEnginePrivate::unmap(unsigned char* address)
{
    const auto found = maps.find(address);
    if (found == maps.end()) {
        setError(CEkFileDevice::PermissionsError, EkNativeErrorString(EACCES));
        return false;
    }
    const SMapping mapping = found->second;
    if (::munmap(address - mapping.extra, mapping.length) != 0) {
        setError(CEkFileDevice::PermissionsError, EkErrorString(errno));
        return false;
    }
    maps.erase(found);
    return true;
}

void CEkGenericFileEnginePrivate::unmapAll()
{
    // Each view is released once; one the system refuses is forgotten.
    for (const auto& entry : maps)
        ::munmap(entry.first - entry.second.extra, entry.second.length);
    maps.clear();
}
