/*
 * Builds the stroke meshes of a line info on first request and keeps them, keyed by the line
 * info's address. Building runs from control points through densified lines to triangle meshes.
 * One mutex guards the map and the build counter. Where both locks are needed, the cache's is
 * taken before the line info's.
 */
#include "engine/text/lines/EkLineMeshCache.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/text/lines/EkLineInfo.h"
#include "engine/text/lines/EkLineMeshBuilder.h"
#include "engine/text/lines/EkLineSmoothing.h"

CEkLineMeshSet::CEkLineMeshSet(CEkLineMeshCache* owner, const CEkLineInfo* lineInfo)
    : m_owner(owner), m_lineInfo(lineInfo)
{
}

void CEkLineMeshSet::build()
{
    // An unusable scene leaves the set empty, but the cache still keeps it, so the build is not
    // tried again.
    if (!m_lineInfo->hasUsableScene())
        return;
    const std::vector<SEkLineControls> controls = EkComputeLineControls(*m_lineInfo);
    std::vector<std::vector<SEkLineMeshPoint>> lines(controls.size());
    int cappedSegments = 0;
    for (size_t i = 0; i < controls.size(); ++i)
        cappedSegments += EkDensifyLine(controls[i].points, &lines[i]);
    // Samples are taken two to a unit, hence half the sample limit as the length in the message.
    if (cappedSegments > 0)
        ekWarning("Line stroking: %d segment(s) longer than %d units sampled at %d points only",
                  cappedSegments, EkMaxLineSegmentSamples / 2, EkMaxLineSegmentSamples + 1);
    buildMeshes(lines, m_lineInfo->sceneWidth, m_lineInfo->sceneHeight, m_owner->capStyle(),
                m_owner->joinStyle());
}

void CEkLineMeshSet::buildMeshes(const std::vector<std::vector<SEkLineMeshPoint>>& lines,
                                 float sceneWidth, float sceneHeight, int32_t capStyle,
                                 int32_t joinStyle)
{
    // One builder serves all the lines, so its scratch storage is reused.
    CEkLineMeshBuilder builder(sceneWidth, sceneHeight, capStyle, joinStyle);
    m_meshes.reserve(m_meshes.size() + lines.size());
    for (const std::vector<SEkLineMeshPoint>& line : lines)
        builder.build(line, &m_meshes);
}

CEkLineMeshCache::CEkLineMeshCache(int32_t capStyle, int32_t joinStyle)
    : m_capStyle(capStyle), m_joinStyle(joinStyle)
{
}

CEkLineMeshCache::~CEkLineMeshCache()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_sets) {
        // Detaching comes first, so that a line info which outlives this cache does not call back
        // into it.
        entry.first->detachMeshCache(this);
        delete entry.second;
    }
}

const CEkLineMeshSet* CEkLineMeshCache::meshesFor(CEkLineInfo* lineInfo)
{
    if (!lineInfo)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lookup inserts a null entry for a new line info, and the reference lets the new set be
    // stored in place.
    CEkLineMeshSet*& set = m_sets[lineInfo];
    if (!set) {
        set = new CEkLineMeshSet(this, lineInfo);
        // Building happens under the lock: threads asking for the same line info get one set, and
        // other requests wait meanwhile. Later changes to the line info do not reach a set already
        // built.
        set->build();
        ++m_buildCount;
        lineInfo->attachMeshCache(this);
    }
    return set;
}

void CEkLineMeshCache::dropMeshesOf(CEkLineInfo* lineInfo)
{
    CEkLineMeshSet* set = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_sets.find(lineInfo);
        if (found == m_sets.end())
            return;
        set = found->second;
        m_sets.erase(found);
    }
    // The entry is already out of the map, so the set is freed without holding up other threads.
    delete set;
}

int64_t CEkLineMeshCache::buildCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Dropping a set does not lower this count, unlike setCount().
    return m_buildCount;
}

int CEkLineMeshCache::setCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_sets.size());
}
