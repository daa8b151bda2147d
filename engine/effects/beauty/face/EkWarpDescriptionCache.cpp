/*
 * Loads warp description files and keeps the parsed results in one map shared by the whole
 * process. A load looks under the lock first, reads the file only on a miss and then stores it,
 * while EkReadWarpDescriptionFile called directly never touches the map.
 */
#include "engine/effects/beauty/face/EkWarpDescriptionCache.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct SCache {
    std::mutex lock;
    std::unordered_map<std::string, SEkWarpDescriptionFile> files;
};

SCache& cache()
{
    // Never deleted, so no destructor runs at exit while another thread may still be loading.
    static SCache* shared = new SCache; // lives until the process ends
    return *shared;
}

std::string keyOf(const CEkString& path)
{
    const CEkByteArray utf8 = path.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace

bool EkReadWarpDescriptionFile(const CEkString& path, SEkWarpDescriptionFile& file)
{
    CEkFile device(path);
    if (!device.open(CEkIODevice::OpenMode(CEkIODevice::ReadOnly | CEkIODevice::Text))) {
        CEkMessageLogger().debug() << "Warp Description file loading failed";
        return false;
    }
    {
        // The inner scope ends the reader, which works on the device, before the device is closed.
        CEkXmlStreamReader reader(&device);
        file = EkReadWarpDescription(reader);
    }
    device.close();
    // True means the file was opened, even if it held no usable point; load() caches such an empty
    // result too.
    return true;
}

bool EkWarpDescriptionCache::load(const CEkString& path, SEkWarpDescriptionFile& file)
{
    SCache& shared = cache();
    const std::string key = keyOf(path);
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        const auto found = shared.files.find(key);
        if (found != shared.files.end()) {
            file = found->second;
            return true;
        }
    }
    // Read outside the lock; when two threads read the same file, the first
    // entry stays and both hold the same text.
    if (!EkReadWarpDescriptionFile(path, file))
        return false;
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.files.emplace(key, file);
    return true;
}
