/*
 * Classifies paths by extension. The table is filled by the first lookup that needs it, and
 * lookups after that share a read lock, so they do not block each other.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace {

// Atomic because the setter writes it without taking the table's lock.
std::atomic<bool> g_gifAsVideo{false};

struct ExtensionTable {
    std::shared_mutex lock;
    std::map<std::string, int32_t> kinds;
};

ExtensionTable& table()
{
    // A local static is constructed on first use, once, even when several threads arrive together.
    static ExtensionTable instance;
    return instance;
}

void build(std::map<std::string, int32_t>& kinds)
{
    for (const char* extension : {"mp4", "mov", "flv", "3gp", "avi", "wmv", "mpg", "m2v", "ogg",
                                  "ogv", "webm", "rmvb", "rm"})
        kinds[extension] = EkAVFileTypeVideo;
    for (const char* extension : {"m4a", "mp3", "aac", "wav", "wma", "flac", "oga"})
        kinds[extension] = EkAVFileTypeAudio;
    for (const char* extension : {"ico", "jpg", "jpe", "jpeg", "png", "tif", "tiff", "tga", "bmp",
                                  "webp", "wbmp", "heif", "heic", "dng"})
        kinds[extension] = EkAVFileTypeImage;
    kinds["gif"] = g_gifAsVideo ? EkAVFileTypeVideo : EkAVFileTypeImage;
}

std::string lowerAsciiExtension(const CEkString& path)
{
    const CEkByteArray utf8 = path.toUtf8();
    const std::string text(utf8.constData(), size_t(utf8.size()));
    // The search covers the whole path: "/a.b/clip" yields "b/clip", which is in no table and so
    // counts as video.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = text.substr(dot + 1);
    // Only A to Z are folded, so the result does not depend on the locale and other UTF-8 bytes
    // pass unchanged.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

} // namespace

void EkSetGifAsVideo(bool enabled)
{
    g_gifAsVideo = enabled;
}

int32_t EkGetAVFileTypeFromPath(const CEkString& path)
{
    const std::string extension = lowerAsciiExtension(path);
    if (extension.empty())
        return EkAVFileTypeVideo;
    ExtensionTable& t = table();
    {
        std::shared_lock<std::shared_mutex> reading(t.lock);
        // An empty map means not built yet; once filled, it is never changed.
        if (!t.kinds.empty()) {
            const auto found = t.kinds.find(extension);
            return found == t.kinds.end() ? EkAVFileTypeVideo : found->second;
        }
    }
    // A shared lock cannot be upgraded, so the block above releases it first. Another thread may
    // build the table in between, hence the second empty test.
    std::unique_lock<std::shared_mutex> writing(t.lock);
    if (t.kinds.empty())
        build(t.kinds);
    const auto found = t.kinds.find(extension);
    return found == t.kinds.end() ? EkAVFileTypeVideo : found->second;
}

bool EkIsPlaylistPath(const CEkString& path)
{
    return path.endsWith(CEkString(".m3u8"), CaseInsensitive) ||
           path.endsWith(CEkString(".m3u"), CaseInsensitive);
}
