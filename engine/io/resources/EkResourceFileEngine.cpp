#include "engine/io/resources/EkResourceFileEngine.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkSystemError.h"
#include "engine/io/files/EkAbstractFileEngine_p.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/io/files/EkGenericFileEngine.h"
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/resources/EkResourceInfo.h"

#include <cerrno>
#include <cstring>

class CEkResourceFileEnginePrivate : public CEkAbstractFileEnginePrivate {
public:
    explicit CEkResourceFileEnginePrivate(const CEkString& name) : resource(name) {}

    // Inflates a compressed entry once per open; false when its bytes do not
    // inflate (an entry that claims 0 bytes inflates to nothing).
    bool uncompress()
    {
        if (!resource.ensureInitialized() || !resource.isCompressed() || resource.size() == 0)
            return true;
        if (!inflated) {
            inflated = true;
            uncompressed = EkUncompress(resource.data(), int(resource.size()));
            const unsigned char* claim = resource.data();
            const bool claimsNothing =
                resource.size() >= 4 && (claim[0] | claim[1] | claim[2] | claim[3]) == 0;
            inflateFailed = uncompressed.isEmpty() && !claimsNothing;
        }
        return !inflateFailed;
    }

    // The entry's length as read: inflated for a compressed entry.
    int64_t entrySize()
    {
        if (!resource.ensureInitialized())
            return 0;
        if (!resource.isCompressed())
            return resource.size();
        uncompress();
        return uncompressed.size();
    }

    const unsigned char* bytes() const
    {
        return resource.isCompressed()
                   ? reinterpret_cast<const unsigned char*>(uncompressed.constData())
                   : resource.data();
    }

    void dropInflated()
    {
        uncompressed = CEkByteArray();
        inflated = false;
        inflateFailed = false;
    }

    int64_t offset = 0;
    CEkResourceInfo resource;
    CEkByteArray uncompressed;
    bool inflated = false;
    bool inflateFailed = false;
};

CEkResourceFileEngine::CEkResourceFileEngine(const CEkString& fileName)
    : CEkAbstractFileEngine(*new CEkResourceFileEnginePrivate(fileName))
{
}

CEkResourceFileEngine::~CEkResourceFileEngine() = default;

CEkResourceFileEnginePrivate* CEkResourceFileEngine::d() const
{
    return static_cast<CEkResourceFileEnginePrivate*>(d_ptr);
}

bool CEkResourceFileEngine::open(uint32_t openMode)
{
    if (d()->resource.fileName().isEmpty()) {
        CEkMessageLogger().warning("CEkResourceFileEngine::open: Missing file name");
        return false;
    }
    if (openMode & CEkIODevice::WriteOnly)
        return false;
    if (!d()->resource.ensureInitialized()) {
        setError(CEkFileDevice::UnspecifiedError, EkErrorString(ENOENT));
        return false;
    }
    // A damaged entry must not pass for an empty file.
    if (!d()->uncompress()) {
        setError(CEkFileDevice::UnspecifiedError, CEkString("Input data is corrupted"));
        return false;
    }
    return true;
}

bool CEkResourceFileEngine::close()
{
    d()->offset = 0;
    d()->dropInflated();
    return true;
}

bool CEkResourceFileEngine::flush()
{
    return true;
}

int64_t CEkResourceFileEngine::size() const
{
    return d()->entrySize();
}

int64_t CEkResourceFileEngine::pos() const
{
    return d()->offset;
}

bool CEkResourceFileEngine::seek(int64_t pos)
{
    // Any position from 0 on, also beyond the end (reads there give 0 bytes),
    // wherever an earlier seek left the offset.
    if (!d()->resource.ensureInitialized() || pos < 0)
        return false;
    d()->offset = pos;
    return true;
}

bool CEkResourceFileEngine::caseSensitive() const
{
    return true;
}

uint32_t CEkResourceFileEngine::fileFlags(uint32_t type) const
{
    CEkResourceInfo& resource = d()->resource;
    if (!resource.ensureInitialized())
        return 0;
    uint32_t flags = 0;
    if (type & EkPermsMask)
        flags |= EkReadOwnerPerm | EkReadUserPerm | EkReadGroupPerm | EkReadOtherPerm;
    if (type & EkTypesMask)
        flags |= resource.isContainer() ? EkDirectoryType : EkFileType;
    if (type & EkFlagsMask) {
        flags |= EkExistsFlag;
        if (resource.absoluteFileName() == CEkLatin1String(":/"))
            flags |= EkRootFlag;
    }
    return flags;
}

CEkString CEkResourceFileEngine::fileName(int kind) const
{
    CEkResourceInfo& resource = d()->resource;
    if (kind == EkBaseName) {
        const CEkString& name = resource.fileName();
        const int slash = name.lastIndexOf(u'/');
        return slash < 0 ? name : name.mid(slash + 1);
    }
    if (kind == EkPathName || kind == EkAbsolutePathName) {
        if (kind == EkAbsolutePathName)
            resource.ensureInitialized();
        const CEkString& name =
            kind == EkPathName ? resource.fileName() : resource.absoluteFileName();
        const int slash = name.lastIndexOf(u'/');
        if (slash < 0)
            return CEkString(":");
        if (slash <= 1)
            return CEkString(":/");
        return name.left(slash);
    }
    return resource.fileName();
}

void CEkResourceFileEngine::setFileName(const CEkString& name)
{
    // The inflated bytes belong to the old entry.
    d()->dropInflated();
    d()->resource.setFileName(name);
}

int64_t CEkResourceFileEngine::read(char* data, int64_t maxlen)
{
    const int64_t available = d()->entrySize() - d()->offset;
    if (maxlen > available)
        maxlen = available;
    if (maxlen < 1)
        return 0;
    std::memcpy(data, d()->bytes() + d()->offset, size_t(maxlen));
    d()->offset += maxlen;
    return maxlen;
}

unsigned char* CEkResourceFileEngine::map(int64_t offset, int64_t size)
{
    // A compressed entry maps its inflated bytes, kept until close.
    if (offset >= 0 && size > 0 && d()->resource.ensureInitialized() && d()->uncompress() &&
        offset <= d()->entrySize() - size)
        return const_cast<unsigned char*>(d()->bytes()) + offset;
    setError(CEkFileDevice::UnspecifiedError, CEkString());
    return nullptr;
}

bool CEkResourceFileEngine::extension(int extension, const void* option, void* output)
{
    if (extension == EkMapExtension) {
        const auto* request = static_cast<const SEkMapExtensionOption*>(option);
        auto* result = static_cast<SEkMapExtensionReturn*>(output);
        result->address = map(request->offset, request->size);
        return result->address != nullptr;
    }
    return extension == EkUnMapExtension;
}

bool CEkResourceFileEngine::supportsExtension(int extension) const
{
    return extension == EkMapExtension || extension == EkUnMapExtension;
}

CEkAbstractFileEngine* CEkFileSystemEngine::resolveEngine(const CEkFileSystemEntry& entry,
                                                          CEkFileSystemMetaData& metaData)
{
    const CEkString path = entry.filePath();
    for (int i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (c == u'/')
            break;
        if (c != u':')
            continue;
        if (i == 0)
            return new CEkResourceFileEngine(path);
        // A drive letter, or a prefix such as a URL scheme: the native engine,
        // which must not trust what is known about the path so far.
        if (i > 1)
            metaData.clear();
        break;
    }
    return nullptr;
}

CEkAbstractFileEngine* CEkAbstractFileEngine::create(const CEkString& fileName)
{
    const CEkFileSystemEntry entry(fileName);
    CEkFileSystemMetaData metaData;
    if (CEkAbstractFileEngine* engine = CEkFileSystemEngine::resolveEngine(entry, metaData))
        return engine;
    return new CEkGenericFileEngine(entry.filePath());
}
