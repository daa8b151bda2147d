/*
 * Reads stroked lines and their scene size from a JSON document and keeps track of which mesh
 * caches hold meshes built from them. create() parses into a new object and hands it out only when
 * the scene size can be divided by. A cache attaches itself when it first builds for the object,
 * and the destructor tells each attached cache to drop its set. The cache list has its own mutex,
 * while the lines and the scene size are read without a lock.
 */
#include "engine/text/lines/EkLineInfo.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/text/lines/EkLineMeshCache.h"

#include <algorithm>
#include <cmath>

namespace {

// A present member that is not a number reads as 0, an absent one keeps the default.
void readFloat(const CEkJsonObject& object, const char* key, float* value)
{
    const CEkJsonValue member = object.value(CEkLatin1String(key));
    if (!member.isUndefined())
        *value = float(member.toDouble(0.0));
}

SEkLineInfoPoint readPoint(const CEkJsonObject& object)
{
    SEkLineInfoPoint point;
    const CEkJsonObject position = object.value(CEkLatin1String("position")).toObject();
    readFloat(position, "x", &point.x);
    readFloat(position, "y", &point.y);
    const CEkJsonObject color = object.value(CEkLatin1String("color")).toObject();
    readFloat(color, "r", &point.red);
    readFloat(color, "g", &point.green);
    readFloat(color, "b", &point.blue);
    readFloat(color, "a", &point.alpha);
    readFloat(object, "width", &point.width);
    return point;
}

} // namespace

CEkLineInfo::CEkLineInfo() = default;

CEkLineInfo::~CEkLineInfo()
{
    // The list is emptied under the lock, but the caches are called after it is released.
    // CEkLineMeshCache::meshesFor() holds the cache's mutex while it takes this one in
    // attachMeshCache(), so calling dropMeshesOf() with this one held would reverse that order and
    // could deadlock.
    std::vector<CEkLineMeshCache*> caches;
    {
        std::lock_guard<std::mutex> lock(m_cachesMutex);
        caches.swap(m_meshCaches);
    }
    for (CEkLineMeshCache* cache : caches)
        cache->dropMeshesOf(this);
}

// The caller owns the result and deletes it.
CEkLineInfo* CEkLineInfo::create(const CEkJsonDocument& document)
{
    auto* info = new CEkLineInfo;
    info->parse(document);
    if (info->hasUsableScene())
        return info;
    delete info;
    return nullptr;
}

void CEkLineInfo::parse(const CEkJsonDocument& document)
{
    const CEkJsonObject root = document.object();
    readFloat(root, "sceneWidth", &sceneWidth);
    readFloat(root, "sceneHeight", &sceneHeight);

    const CEkJsonArray lineArray = root.value(CEkLatin1String("lines")).toArray();
    // Lines are appended, so a second parse() adds to what the first one read.
    lines.reserve(lines.size() + size_t(lineArray.size()));
    for (int i = 0; i < lineArray.size(); ++i) {
        const CEkJsonObject lineObject = lineArray.at(i).toObject();
        const CEkJsonValue idValue = lineObject.value(CEkLatin1String("id"));
        // An absent id becomes -1 and so takes the same path as a negative one.
        const int32_t id = idValue.isUndefined() ? -1 : idValue.toInt(0);
        if (id < 0) {
            ekWarning() << "Invalid line info with id: " << id;
            continue;
        }
        SEkLineInfoLine line;
        line.id = id;
        const CEkJsonArray pointArray = lineObject.value(CEkLatin1String("points")).toArray();
        line.points.reserve(size_t(pointArray.size()));
        for (int k = 0; k < pointArray.size(); ++k)
            line.points.push_back(readPoint(pointArray.at(k).toObject()));
        lines.push_back(std::move(line));
    }
}

bool CEkLineInfo::hasUsableScene() const
{
    // The mesh builder divides by both sizes, so zero, infinity and NaN have to fail here.
    return std::isfinite(sceneWidth) && std::isfinite(sceneHeight) && sceneWidth > 0.0f &&
           sceneHeight > 0.0f;
}

void CEkLineInfo::attachMeshCache(CEkLineMeshCache* cache)
{
    std::lock_guard<std::mutex> lock(m_cachesMutex);
    // One entry per cache is enough, as a single dropMeshesOf() call releases the whole set.
    if (std::find(m_meshCaches.begin(), m_meshCaches.end(), cache) == m_meshCaches.end())
        m_meshCaches.push_back(cache);
}

void CEkLineInfo::detachMeshCache(CEkLineMeshCache* cache)
{
    std::lock_guard<std::mutex> lock(m_cachesMutex);
    m_meshCaches.erase(std::remove(m_meshCaches.begin(), m_meshCaches.end(), cache),
                       m_meshCaches.end());
}
