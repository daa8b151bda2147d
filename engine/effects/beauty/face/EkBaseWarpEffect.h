#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/beauty/face/EkWarpDescription.h"
#include "engine/effects/beauty/face/EkWarpGridMotion.h"
#include "engine/effects/beauty/face/EkWarpRegion.h"
#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/face/detector/EkLandmarkFitting.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <memory>
#include <vector>

class CEkFxArbitraryDataFaceModel2DSet;
class CEkLandmarkFittingContext;
class CEkWarpEffectContext;
class CXraTexture;
struct SEkGpuEffectPass;

// The warp points of one frame, four parallel lists with one entry a point.
struct SEkWarpMesh {
    std::vector<float> positions;  // x, y in normalised device coordinates of the input
    std::vector<int32_t> ops;      // EkWarpOpZoom, EkWarpOpDistortion, other values dropped
    std::vector<float> parameters; // distortion: dx, dy, 0, 0; zoom: lens coefficients
    std::vector<float> ellipses;   // first semi-axis, axis ratio, angle (radians)

    size_t size() const { return ops.size(); }
    void clear();
    void append(const float position[2], int32_t op, const float parameters[4],
                const float ellipse[3]);
};

// The GPU effect behind the face-shape warps. Each frame it turns the active
// control points of its warp context into warp points on the faces of the
// frame (computeWarpMesh) and draws them: distortion points move the vertices
// of a 201 x 201 grid, zoom points bend texture lookups through lenses, in
// batches of up to 50 points a pass. Each pass copies its source and draws
// only over the box its batch can change. Subclasses supply the faces, the
// strengths and the control-point lists.
class CEkBaseWarpEffect : public CEkBaseGPUVideoEffect {
public:
    static constexpr int32_t kGridSide = 201;
    static constexpr int32_t kGridIndexCount = 240000;
    static constexpr SEkWarpGridCells kAllGridCells{0, 0, kGridSide - 1, kGridSide - 1};
    static constexpr int32_t kMaxBatch = 50;
    static constexpr double kDefaultFieldOfView = 64.164;

    CEkBaseWarpEffect();
    ~CEkBaseWarpEffect() override;

    // The grid: 201 x 201 vertices (position, texture coordinate) and the
    // 16-bit indices of its 200 x 200 quads (or of `cells` only), two
    // triangles each.
    static std::vector<float> buildGridVertexBuffer();
    static std::vector<uint16_t>
    buildGridIndexBuffer(const SEkWarpGridCells& cells = kAllGridCells);

    // The projection of a fitted face: the camera's perspective, then the
    // face's translation and its rotations about x, y and z, each left out
    // when below 0.01 (model units or degrees).
    static CEkMatrix4x4 fittedFaceMatrix(const SEkFittedFace& face, double fieldOfView,
                                         int32_t width, int32_t height);

    // Fills `mesh` from the context's lists and the frame's faces under the
    // context's lock; answers the number of warp points.
    virtual int32_t computeWarpMesh(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                                    int32_t width, int32_t height, SEkWarpMesh& mesh);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* spec, bool) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

    // One batch of `batch` points from `start` (device coordinates), drawn
    // from `source` into `target`; nothing for a batch above 50.
    virtual EkResult renderDistortionPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                          const SEkWarpMesh& points, size_t start, int32_t batch);
    virtual EkResult renderZoomPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                    const SEkWarpMesh& points, size_t start, int32_t batch);

    // The subclass's hooks. Faces as float arrays: 16 values a face, row by
    // row, and x, y, z per landmark of all faces one after another.
    virtual float faceMatrixValue(IEkEffectSettings* settings, int index) = 0;
    virtual int faceMatrixValueCount(IEkEffectSettings* settings) = 0;
    virtual float facePointValue(IEkEffectSettings* settings, int index) = 0;
    virtual int facePointValueCount(IEkEffectSettings* settings) = 0;
    // The face model set with a reference added, or null.
    virtual void faceModelSet(IEkEffectSettings* settings,
                              CEkFxArbitraryDataFaceModel2DSet** set) = 0;
    virtual float warpDegree(IEkEffectSettings* settings, uint32_t kind) = 0;
    virtual void updateWarpDescriptions(IEkEffectSettings* settings,
                                        CEkWarpEffectContext* context) = 0;
    virtual bool hasActiveWarp(IEkEffectSettings* settings, int64_t time) = 0;
    // Called under the context's lock: read its lists, never lock it.
    virtual void collectWarpEntries(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                                    std::vector<SEkWarpEntry>& entries) = 0;

    // The uploaded grid, null before InitRenderer.
    CXraBuffer* gridVertexBuffer() const { return m_gridVertices.buffer(); }

    double fieldOfView = kDefaultFieldOfView;

private:
    struct SFace;
    bool gatherFaces(IEkEffectSettings* settings, CEkWarpEffectContext* context, int32_t width,
                     int32_t height, std::vector<SFace>& faces);
    bool fittedFaces(IEkEffectSettings* settings, int32_t landmarksType, int32_t width,
                     int32_t height, std::vector<SFace>& faces);
    void arrayFaces(IEkEffectSettings* settings, int32_t pointCount, std::vector<SFace>& faces);
    bool ensureGrid();
    bool ensureUniforms(int32_t bytes);
    // Copies `source` into `target`, then draws `pass` over it unless it
    // draws nothing: a pass that changes only part of the frame.
    EkResult drawOverCopy(IEkVideoFrame* source, IEkVideoFrame* target, SEkGpuEffectPass& pass);
    EkResult runBatches(IEkVideoFrame* input, IEkVideoFrame* output, const SEkWarpMesh& distortion,
                        const SEkWarpMesh& zoom);
    // The distortion of m_movedGrid drawn as a lookup over the tiles it moves.
    EkResult lookUpMovedGrid(IEkVideoFrame* source, IEkVideoFrame* target);
    bool ensureGridTexture();

    // A frame of one distortion batch drawn by the lookup, then one zoom
    // batch, copies the input whole only once: the lookup draws straight
    // into the output over that copy, and its own frame, which the zoom
    // reads, gets only the pixels the zoom looks up.
    struct SPairCopies {
        IEkVideoFrame* input = nullptr; // null: each pass copies its whole source
        IEkVideoFrame* output = nullptr;
        std::vector<SEkWarpPixels> zoomReads;
        // The lookup's frame once it holds the zoom's reads.
        IEkVideoFrame* lookedUp = nullptr;
    };
    void planPairCopies(IEkVideoFrame* input, IEkVideoFrame* output, const SEkWarpMesh& distortion,
                        const SEkWarpMesh& zoom);
    // Draws `pass` over a copy of `source` into `target`, or, in a pair,
    // into the output, leaving in `target` only what the zoom reads.
    EkResult drawLookup(IEkVideoFrame* source, IEkVideoFrame* target, SEkGpuEffectPass& pass);
    EkResult copyBeneathZoom(IEkVideoFrame* source, IEkVideoFrame* target);

    std::vector<CEkGpuEffectProgram> m_distortionPrograms; // by batch size 10, 20, ... 50
    CEkGpuBufferHolder m_gridIndices;
    CEkGpuBufferHolder m_gridVertices;
    std::vector<CEkGpuEffectProgram> m_zoomPrograms;
    CEkGpuBufferHolder m_uniforms;
    CXraRef<CXraSampler> m_sampler;
    CEkGpuEffectProgram m_lookupProgram;
    CEkGpuBufferHolder m_lookupQuads;
    // The batch's moved grid, on the CPU and as a texture of two texels a cell.
    SEkWarpMovedGrid m_movedGrid;
    CXraRef<CXraTexture> m_gridTexture;
    CXraRef<CXraSampler> m_gridSampler;
    std::unique_ptr<CEkLandmarkFittingContext> m_fitting;
    // (u, v) -> (u, 1 - v): a source stored top row first.
    CEkTransform m_textureFlip;
    SPairCopies m_pairCopies; // for the frame being drawn
    // A zoom point drawn alone over its own pixels, and the zoom's uniforms
    // apart from the distortion's: writing them waits for no draw.
    CEkGpuEffectProgram m_lensProgram;
    CEkGpuBufferHolder m_zoomUniforms;
};
