#pragma once

#include "engine/text/lines/EkLineMesh.h"
#include "engine/text/lines/EkLineSmoothing.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class CEkLineInfo;
class CEkLineMeshCache;

// The stroke meshes of one line info, in line order (a long line may take
// several meshes).
class CEkLineMeshSet {
public:
    CEkLineMeshSet(CEkLineMeshCache* owner, const CEkLineInfo* lineInfo);

    // Smooths and densifies every line of the line info and builds its
    // meshes with the owner's cap and join styles. Nothing is built for a
    // scene without a positive, finite size.
    void build();
    // Appends the meshes of the densified lines, converted to clip space.
    void buildMeshes(const std::vector<std::vector<SEkLineMeshPoint>>& lines, float sceneWidth,
                     float sceneHeight, int32_t capStyle, int32_t joinStyle);

    CEkLineMeshCache* owner() const { return m_owner; }
    const CEkLineInfo* lineInfo() const { return m_lineInfo; }
    const std::vector<SEkLineMesh>& meshes() const { return m_meshes; }

private:
    CEkLineMeshCache* m_owner;
    const CEkLineInfo* m_lineInfo;
    std::vector<SEkLineMesh> m_meshes;
};

// The mesh sets of the line infos an effect instance has drawn, built once
// per line info and kept until that line info is deleted or the cache goes.
class CEkLineMeshCache {
public:
    CEkLineMeshCache(int32_t capStyle, int32_t joinStyle);
    ~CEkLineMeshCache();
    CEkLineMeshCache(const CEkLineMeshCache&) = delete;
    CEkLineMeshCache& operator=(const CEkLineMeshCache&) = delete;

    // The set built for this very line info, built on the first request.
    // Null for a null line info.
    const CEkLineMeshSet* meshesFor(CEkLineInfo* lineInfo);
    // Called by a line info as it is deleted.
    void dropMeshesOf(CEkLineInfo* lineInfo);

    int32_t capStyle() const { return m_capStyle; }
    int32_t joinStyle() const { return m_joinStyle; }
    // How many sets this cache has built, and how many it holds.
    int64_t buildCount() const;
    int setCount() const;

private:
    std::unordered_map<CEkLineInfo*, CEkLineMeshSet*> m_sets;
    const int32_t m_capStyle;
    const int32_t m_joinStyle;
    int64_t m_buildCount = 0;
    // Contexts of one instance may render on several threads.
    mutable std::mutex m_mutex;
};
