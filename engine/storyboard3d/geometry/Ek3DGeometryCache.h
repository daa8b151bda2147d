#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/worker/EkStringKeyHash.h"
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"

#include <list>
#include <unordered_map>
#include <vector>

class CEk3DBasicGeometry;

// The meshes of one 3D storyboard effect on the GPU: six unit meshes (planes,
// cubes, a sphere) that layers of every size share through their model
// matrix, and the meshes of geometry files by path with use counts; up to 20
// unused files stay resident, the least recently used leaving first. Used on
// the effect's render thread with its render context current.
class CEk3DGeometryCache {
public:
    // Unused file entries kept before eviction starts.
    static constexpr size_t kMaxUnusedFiles = 20;

    CEk3DGeometryCache() = default;
    ~CEk3DGeometryCache();
    CEk3DGeometryCache(const CEk3DGeometryCache&) = delete;
    CEk3DGeometryCache& operator=(const CEk3DGeometryCache&) = delete;

    // The shared meshes, uploaded on first use; the matrix scales the unit
    // mesh to the asked size.
    bool getPlane(float width, float height, bool simple, SEk3DVertexBufferDescriptor& descriptor,
                  CEkMatrix4x4& matrix);
    bool getCube(float width, float height, float depth, bool simple,
                 SEk3DVertexBufferDescriptor& descriptor, CEkMatrix4x4& matrix);
    bool getSphere(float radius, SEk3DVertexBufferDescriptor& descriptor, CEkMatrix4x4& matrix);
    // The tessellated unit plane without normals that bilinear and bicubic
    // surfaces deform.
    bool getSurfaceGrid(SEk3DVertexBufferDescriptor& descriptor);

    // A bilinear surface whose corners form an axis-aligned rectangle in one
    // z plane (within 0.01) is drawn as a plane.
    static bool isDegeneratedPlane(const CEkVector3D& upperLeft, const CEkVector3D& lowerLeft,
                                   const CEkVector3D& upperRight, const CEkVector3D& lowerRight);
    bool getDegeneratedBilinearPlane(const CEkVector3D& upperLeft, const CEkVector3D& lowerLeft,
                                     const CEkVector3D& upperRight, const CEkVector3D& lowerRight,
                                     bool simple, SEk3DVertexBufferDescriptor& descriptor,
                                     CEkMatrix4x4& matrix);

    // The meshes of a ".cge" file and their united box; the file is read on
    // the first load and shared by every later one until released as often.
    // A file that cannot be read leaves both empty and is not cached.
    void loadGeometryFile(const CEkString& path, std::vector<SEk3DGeometryInstance>& instances,
                          SEk3DBoundingBox& box);
    void releaseGeometryFile(const CEkString& path);

    void preloadBuiltinGeometries();
    // Drops the shared meshes and the unused files; with `force` also the
    // files still in use, which is logged.
    void releaseResources(bool force);

    // Uploads a mesh into a fresh descriptor on the current render context:
    // positions with normals ((0, 0, 1) when the mesh has none), texture
    // coordinates and indices, and an interleaved host copy when the mesh
    // wants one.
    static bool populateVertexBuffers(SEk3DVertexBufferDescriptor& descriptor,
                                      const CEk3DBasicGeometry& geometry);
    static void releaseVertexBuffers(SEk3DVertexBufferDescriptor& descriptor);
    // Rewrites the texture coordinates, `count` (u, v) pairs, one per vertex.
    static bool updateTexCoords(SEk3DVertexBufferDescriptor& descriptor, const float* texCoords,
                                uint32_t count);
    // The same into a new buffer that replaces this descriptor's, so that the
    // copies it was shared with keep theirs.
    static bool replaceTexCoords(SEk3DVertexBufferDescriptor& descriptor, const float* texCoords,
                                 uint32_t count);

    // For tests and benchmarks: the file entries resident now and one's use count.
    size_t geometryFileCount() const { return m_files.size(); }
    int32_t useCount(const CEkString& path) const;

private:
    enum Slot { SimplePlane, Plane, SurfaceGrid, SimpleCube, Cube, Sphere };
    static constexpr int kSlotCount = Sphere + 1;
    struct SFileEntry {
        CEkString path;
        std::vector<SEk3DGeometryInstance> instances;
        SEk3DBoundingBox box;
        int32_t useCount = 1;
    };
    using Recency = std::list<SFileEntry>;

    // The slot's descriptor, generated and uploaded on first use.
    bool ensureSlot(Slot slot);
    bool copySlot(Slot slot, SEk3DVertexBufferDescriptor& descriptor);
    static bool storeTexCoords(SEk3DVertexBufferDescriptor& descriptor, const float* texCoords,
                               uint32_t count, bool newBuffer);
    void removeEntry(Recency::iterator entry);
    void evictUnusedFiles();

    SEk3DVertexBufferDescriptor m_builtins[kSlotCount];
    std::unordered_map<CEkString, Recency::iterator, SEkStringKeyHash> m_files;
    Recency m_recency; // most recent first
};
