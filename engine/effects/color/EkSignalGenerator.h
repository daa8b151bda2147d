#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

#include <vector>

// "signal generator": bends the picture with a travelling sine wave drawn on a fine mesh.
class CEkSignalGeneratorDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStartTime = 100, // milliseconds
        ParamPeriod = 200,
        ParamAmplitude = 300,
        ParamAmplitudeThresh = 400,
        ParamRepeat = 500,
        ParamAngle = 600, // 0, 90, 180 or 270
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The frame is drawn as a mesh of 200 x 200 cells whose vertices the vertex
// program pushes across the direction of travel by a sine of their position
// minus the seconds since the start time; the mesh is uploaded once per
// renderer. Pixels the displaced mesh leaves uncovered are transparent.
class CEkSignalGenerator : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kMeshSide = 201; // vertices per row and column
    static constexpr int32_t kIndexCount = 240000;

    // Row by row from the top: clip position (x, y), texture coordinate.
    static std::vector<float> meshVertices();
    // Two triangles per cell, cells row by row.
    static std::vector<uint16_t> meshIndices();

    // The vertex program's direction and signed time for an angle in
    // degrees (truncated) and the seconds since the start.
    struct STravel {
        bool horizontal;
        float time;
    };
    static STravel travel(float angle, float seconds);

    CEkSignalGenerator();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Builds and queues the data of a holder that has no buffer yet.
    template <typename Value>
    static bool uploadOnce(CEkGpuBufferHolder& holder, const std::vector<Value>& data);

    CXraRef<CXraSampler> m_sampler;
    CEkGpuBufferHolder m_indices;
    CEkGpuBufferHolder m_vertices;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
    const CEkTransform m_flipTransform;
};
