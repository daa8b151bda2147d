#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

#include <vector>

// "grid": redraws the picture as a wire grid, lines or points lifted by
// brightness.
class CEkGridDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAmplitude = 100,
        ParamMode = 200, // menu: grid, line, point
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The picture drawn as a mesh over a transparent ground: a square grid of
// 100 x 100 vertices (mode 0), or rows of lines (1) or points (2) spaced 250
// to the longer side. The vertex stage reads the picture under each vertex
// and lifts it toward a fixed perspective camera by brightness x amplitude.
// Without texture reads in the vertex stage the frame passes through. The
// mesh is kept while the mode, the output's size and the input's orientation
// stay the same.
class CEkGrid : public CEkGpuPatternEffect {
public:
    // One mesh: 20-byte vertices (position x, y, z, texture u, v) and 16-bit
    // line-list indices.
    struct SMesh {
        int32_t columns = 0;
        int32_t rows = 0;
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
    };
    static SMesh mesh(int32_t mode, int32_t width, int32_t height, bool flip);

    CEkGrid();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // What the built mesh was made for.
    struct SMeshKey {
        int32_t mode = 0;
        int32_t width = 0;
        int32_t height = 0;
        bool flip = false;
        bool operator==(const SMeshKey& other) const
        {
            return mode == other.mode && width == other.width && height == other.height &&
                   flip == other.flip;
        }
    };
    bool ensureMesh(const SMeshKey& key);
    bool ensureUniforms();
    void dropMesh();

    CEkGpuEffectProgram m_points;
    CEkGpuEffectProgram m_lines;
    CXraRef<CXraSampler> m_sampler;
    CEkGpuBufferHolder m_indices;
    CEkGpuBufferHolder m_vertices;
    CXraRef<CXraBuffer> m_uniforms;
    SMeshKey m_meshKey;
    bool m_meshBuilt = false;
    int32_t m_indexCount = 0;
};
