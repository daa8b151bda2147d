#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"

#include <memory>

class CEkLineStrokingInstance;
struct SEkLineMesh;

// "line stroking": draws the strokes of a line description over a solid background. Its contexts
// (CEkLineStrokingContext) hold the lines and their stroke meshes.
class CEkLineStrokingEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDescFilePath = 100, // a file path; wins over the string when set
        ParamDescString = 200,   // text
        ParamLineColor = 300,    // with alpha 0 the strokes keep their colours
        ParamBackgroundColor = 400,
        ParamLineWidthGain = 500,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Clears the output to the background colour and draws the context's stroke
// meshes over it, one indexed draw each, blended source-over; the vertex
// program pushes the fringe vertices out by 0.75 pixel and fades them. The
// instance keeps the registry of line descriptions read from files and the
// cache of meshes built from them, which its contexts share.
class CEkLineStrokingEffect : public CEkBaseGPUVideoEffect {
public:
    // The size of index buffer made for `indexCount` 16-bit indices: whole
    // blocks of 3072 indices, so that slightly longer meshes reuse it.
    static int32_t indexBufferBytes(int32_t indexCount);

    CEkLineStrokingEffect();
    ~CEkLineStrokingEffect() override;

    // Bytes of the mesh buffers held between frames; 0 while none is held.
    int32_t vertexBufferBytes() const;
    int32_t indexBufferBytes() const;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    void writeBlock(IEkEffectSettings* settings, IEkVideoFrame* output);
    // One pass into the output: `mesh` drawn over the background colour
    // (`clear`) or over what the output holds; without a mesh only the clear.
    EkResult drawMesh(const SEkLineMesh* mesh, bool clear, const float background[4],
                      IEkVideoFrame* output, int32_t variant);
    const char* effectName() const;

    CEkGpuEffectProgram m_program;
    CEkGpuBufferHolder m_uniforms;
    CEkGpuBufferHolder m_vertices;
    CEkGpuBufferHolder m_indices;
    std::unique_ptr<CEkLineStrokingInstance> m_lines;
};
