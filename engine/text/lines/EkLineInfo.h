#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class CEkJsonDocument;
class CEkLineMeshCache;

// One point of a stroked line as the document gives it: position in scene
// units (y down), half-width, colour (not premultiplied).
struct SEkLineInfoPoint {
    float x = 0.0f;
    float y = 0.0f;
    float width = 5.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};
static_assert(sizeof(SEkLineInfoPoint) == 28, "SEkLineInfoPoint is seven floats");

struct SEkLineInfoLine {
    int32_t id = -1;
    std::vector<SEkLineInfoPoint> points;
};

// The lines of a line stroking document in a scene of sceneWidth x
// sceneHeight units. It tells the mesh caches that built meshes for it when
// it dies, so that a later object at the same address never receives them.
class CEkLineInfo {
public:
    CEkLineInfo();
    ~CEkLineInfo();
    CEkLineInfo(const CEkLineInfo&) = delete;
    CEkLineInfo& operator=(const CEkLineInfo&) = delete;

    // A new line info read from document, or null (nothing logged) when the
    // document gives no positive, finite "sceneWidth" and "sceneHeight":
    // such points cannot be placed on the output.
    static CEkLineInfo* create(const CEkJsonDocument& document);
    // Reads the root object; absent keys keep their defaults, lines with a
    // missing or negative id are skipped with a warning.
    void parse(const CEkJsonDocument& document);
    bool hasUsableScene() const;

    // The caches holding meshes of this object; each is told on destruction.
    void attachMeshCache(CEkLineMeshCache* cache);
    void detachMeshCache(CEkLineMeshCache* cache);

    std::vector<SEkLineInfoLine> lines;
    float sceneWidth = 0.0f;
    float sceneHeight = 0.0f;

private:
    std::mutex m_cachesMutex;
    std::vector<CEkLineMeshCache*> m_meshCaches;
};
