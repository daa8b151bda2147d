#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"

#include <cstdint>
#include <vector>

class CEk3DGeometryCache;
class CEkExpressionVarCtx;
class CEkStoryboard3DLayer;
class CXraContext;

// A 3D storyboard layer made drawable for one frame: its geometry at the
// frame's time as GPU meshes with local transforms, its box in local space,
// and what the draw programs need besides. Built by
// CEkStoryboard3D::createLayerInfo, dropped at the end of the frame.
class CEkStoryboard3DLayerInfo {
public:
    enum FillMode : int32_t { Crop = 0, Stretch = 2 };

    CEkStoryboard3DLayerInfo(CEkStoryboard3DLayer* layer, double timeMs)
        : sceneLayer(layer), time(timeMs)
    {
    }
    virtual ~CEkStoryboard3DLayerInfo() = default;
    CEkStoryboard3DLayerInfo(const CEkStoryboard3DLayerInfo&) = delete;
    CEkStoryboard3DLayerInfo& operator=(const CEkStoryboard3DLayerInfo&) = delete;

    // The layer's geometry type number (CEkStoryboard3DLayer::GeometryType).
    virtual int32_t geometryType() const = 0;
    // Appends the meshes with their transforms; a geometry file's replace
    // the list's content.
    virtual void appendSubObjects(std::vector<SEk3DGeometryInstance>& subObjects) const = 0;
    // Fits the texture coordinates to a texture of width x height that is
    // about to be drawn on the mesh; kinds that stretch any texture do
    // nothing. The shared meshes of the geometry cache are left as they are:
    // fitted coordinates go into a buffer of this info's own.
    virtual void fitTextureCoordinates(CXraContext* context, int32_t width, int32_t height);
    // Of the (first) mesh; 0 without one.
    virtual uint32_t topology() const = 0;
    virtual uint32_t vertexAttributes() const = 0;

    CEkStoryboard3DLayer* sceneLayer; // the scene's; outlives the info
    double time;                      // scene milliseconds
    bool valid = false;
    // The mesh is the shared unit patch, placed by the surface's 12 control
    // points in the vertex program.
    bool usesSurfaceProgram = false;
    SEk3DBoundingBox bounds; // local space
    float colorGain = 1.0f;
};

// Kinds with one mesh and its transform.
class CEkStoryboard3DSingleMeshLayerInfo : public CEkStoryboard3DLayerInfo {
public:
    using CEkStoryboard3DLayerInfo::CEkStoryboard3DLayerInfo;

    void appendSubObjects(std::vector<SEk3DGeometryInstance>& subObjects) const override;
    uint32_t topology() const override { return mesh.topology; }
    uint32_t vertexAttributes() const override { return mesh.attributes; }

    SEk3DVertexBufferDescriptor mesh;
    CEkMatrix4x4 transform;

protected:
    // The unit mesh's texture coordinates (of the generator that made it,
    // `unitTexCoords`, two floats a vertex) mapped into [uMin, uMax] x
    // [vMin, vMax], in a buffer of this info's own.
    void fitUnitTexCoords(const std::vector<float>& unitTexCoords, float uMin, float vMin,
                          float uMax, float vMax);
};

class CEkStoryboard3DPlaneLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    using CEkStoryboard3DSingleMeshLayerInfo::CEkStoryboard3DSingleMeshLayerInfo;
    int32_t geometryType() const override;
};

// Corners in the order the parameters are read: upper-left, lower-left,
// upper-right, lower-right. Axis-aligned corners in one z plane make a
// plane mesh that a crop can fit; any other shape is a surface patch.
class CEkStoryboard3DBilinearSurfaceLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    enum Corner { UpperLeft, LowerLeft, UpperRight, LowerRight };

    using CEkStoryboard3DSingleMeshLayerInfo::CEkStoryboard3DSingleMeshLayerInfo;
    int32_t geometryType() const override;
    void fitTextureCoordinates(CXraContext* context, int32_t width, int32_t height) override;
    // False for corners that are not finite or a mesh the cache cannot build.
    bool evaluate(CEk3DGeometryCache* geometryManager, const CEkExpressionVarCtx* vars);

    CEkVector3D corners[4];
    int32_t fillMode = Stretch;
};

// Corners, backward and forward control points (absolute), each in the
// order upper-left, lower-left, lower-right, upper-right: the patch's edges
// are cubic curves from corner i over forward[i] and backward[i + 1].
class CEkStoryboard3DBicubicSurfaceLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    using CEkStoryboard3DSingleMeshLayerInfo::CEkStoryboard3DSingleMeshLayerInfo;
    int32_t geometryType() const override;
    bool evaluate(CEk3DGeometryCache* geometryManager, const CEkExpressionVarCtx* vars);

    CEkVector3D corners[4];
    CEkVector3D backward[4];
    CEkVector3D forward[4];
};

class CEkStoryboard3DCubeLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    using CEkStoryboard3DSingleMeshLayerInfo::CEkStoryboard3DSingleMeshLayerInfo;
    int32_t geometryType() const override;
    void fitTextureCoordinates(CXraContext* context, int32_t width, int32_t height) override;
    bool evaluate(CEk3DGeometryCache* geometryManager, const CEkExpressionVarCtx* vars);

    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    int32_t fillMode = Stretch;
};

class CEkStoryboard3DSphereLayerInfo : public CEkStoryboard3DSingleMeshLayerInfo {
public:
    using CEkStoryboard3DSingleMeshLayerInfo::CEkStoryboard3DSingleMeshLayerInfo;
    int32_t geometryType() const override;
    bool evaluate(CEk3DGeometryCache* geometryManager, const CEkExpressionVarCtx* vars);

    float radius = 0.0f;
};

// The meshes of a ".cge" file, held in the geometry cache while the info
// lives.
class CEkStoryboard3DGeometryLoaderLayerInfo : public CEkStoryboard3DLayerInfo {
public:
    using CEkStoryboard3DLayerInfo::CEkStoryboard3DLayerInfo;
    ~CEkStoryboard3DGeometryLoaderLayerInfo() override;

    int32_t geometryType() const override;
    void appendSubObjects(std::vector<SEk3DGeometryInstance>& list) const override;
    void fitTextureCoordinates(CXraContext* context, int32_t width, int32_t height) override;
    uint32_t topology() const override;
    uint32_t vertexAttributes() const override;
    // Loads the file into subObjects; false (nothing held) when it gives no mesh.
    bool load(CEk3DGeometryCache* manager, const CEkString& folder, const CEkString& file);

    CEkString resourceFolder;
    CEkString filePath;
    CEk3DGeometryCache* geometryManager = nullptr; // set while the file is held
    std::vector<SEk3DGeometryInstance> subObjects;
};
