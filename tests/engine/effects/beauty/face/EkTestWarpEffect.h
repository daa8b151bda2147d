/*
 * Stands in for a concrete warp effect: the base class asks the hooks for face data, warp entries
 * and activity, and gets whatever the test stored in the public members. The pass hooks note what
 * was asked for and then hand over to the base class, so the real drawing still runs. A test fills
 * the members, sets output to the frame it will render into, renders, and then reads passes.
 */
#pragma once

// A warp effect whose hooks answer from plain members, and which counts its
// passes, for the tests of the base warp effect.
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"
#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <array>
#include <vector>

class EkTestWarpEffect : public CEkBaseWarpEffect {
public:
    // One drawing pass, in the order in which the base class asked for it.
    struct SPass {
        bool zoom;
        int32_t batch;
        int32_t variant; // 0 RGBA8, 1 RGBA16F target
        bool intoOutput;
    };

    // The effect owns one reference to faceSet, given up here; faceModelSet adds a separate one
    // for its caller.
    ~EkTestWarpEffect() override
    {
        if (faceSet)
            faceSet->release();
    }

    std::vector<float> matrices;
    std::vector<float> points;
    CEkFxArbitraryDataFaceModel2DSet* faceSet = nullptr;
    std::vector<SEkWarpEntry> entries;
    bool active = true;
    int descriptionUpdates = 0;

    // What the last render drew; the output frame it was given.
    std::vector<SPass> passes;
    // Used only for comparing addresses; no reference is taken or released.
    IEkVideoFrame* output = nullptr;

    // When set, the frame's warp points instead of the faces' own.
    bool useFixedMesh = false;
    SEkWarpMesh fixedMesh;

    using CEkBaseWarpEffect::fieldOfView;
    using CEkBaseWarpEffect::gridVertexBuffer;

    int32_t computeWarpMesh(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                            int32_t width, int32_t height, SEkWarpMesh& mesh) override
    {
        // Without the fixed mesh the base class computes the points from the faces. With it,
        // settings, context and size are ignored, and the returned count is the size of the copied
        // mesh, 0 if empty.
        if (!useFixedMesh)
            return CEkBaseWarpEffect::computeWarpMesh(settings, context, width, height, mesh);
        mesh = fixedMesh;
        return int32_t(mesh.size());
    }

protected:
    // The index is not checked, so it must stay below the count that the matching count hook
    // returns.
    float faceMatrixValue(IEkEffectSettings*, int index) override { return matrices[size_t(index)]; }
    int faceMatrixValueCount(IEkEffectSettings*) override { return int(matrices.size()); }
    float facePointValue(IEkEffectSettings*, int index) override { return points[size_t(index)]; }
    int facePointValueCount(IEkEffectSettings*) override { return int(points.size()); }
    void faceModelSet(IEkEffectSettings*, CEkFxArbitraryDataFaceModel2DSet** set) override
    {
        // The caller receives its own reference and has to release it; without a set it receives
        // null.
        if (faceSet)
            faceSet->addRef();
        *set = faceSet;
    }
    float warpDegree(IEkEffectSettings*, uint32_t) override { return 1.0f; }
    void updateWarpDescriptions(IEkEffectSettings*, CEkWarpEffectContext*) override
    {
        ++descriptionUpdates;
    }
    bool hasActiveWarp(IEkEffectSettings*, int64_t) override { return active; }
    void collectWarpEntries(IEkEffectSettings*, CEkWarpEffectContext*,
                            std::vector<SEkWarpEntry>& out) override
    {
        out = entries;
    }
    EkResult renderDistortionPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                  const SEkWarpMesh& mesh, size_t start, int32_t batch) override
    {
        // Noted before the base call, so a pass that then fails is still listed.
        record(false, target, batch);
        return CEkBaseWarpEffect::renderDistortionPass(source, target, mesh, start, batch);
    }
    EkResult renderZoomPass(IEkVideoFrame* source, IEkVideoFrame* target, const SEkWarpMesh& mesh,
                            size_t start, int32_t batch) override
    {
        record(true, target, batch);
        return CEkBaseWarpEffect::renderZoomPass(source, target, mesh, start, batch);
    }

private:
    void record(bool zoom, IEkVideoFrame* target, int32_t batch)
    {
        // The target is read here and so must not be null. Pixel format 13 gives variant 1, any
        // other gives 0.
        passes.push_back({zoom, batch, target->GetPixelFormat() == 13 ? 1 : 0, target == output});
    }
};

// A control point of a kind.
inline SEkWarpControlPoint EkWarpPoint(int32_t id, int32_t op, std::array<float, 3> trans,
                                       std::array<float, 3> ellipse, uint32_t kind = 0x1,
                                       std::array<float, 3> bias = {0, 0, 0})
{
    // The default kind 0x1 is the bit of the "general" warp. The vectors are plain arrays in the
    // point, hence the copies.
    SEkWarpControlPoint p;
    p.id = id;
    p.op = op;
    p.kind = kind;
    std::copy(bias.begin(), bias.end(), p.bias);
    std::copy(trans.begin(), trans.end(), p.trans);
    std::copy(ellipse.begin(), ellipse.end(), p.ellipse);
    return p;
}
