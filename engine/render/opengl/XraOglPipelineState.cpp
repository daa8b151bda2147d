/*
 * Maps pipeline descriptions to GL: tables translate enumeration values, and the pipeline objects
 * hold a program that the context's program cache counts and shares. A constructor asks that cache
 * to build or reuse the program and then lets its shader references go; the destructor gives the
 * program back, provided the context still exists and the thread is its owner. Applying a graphics
 * pipeline sends its state through the state cache and selects the program last. Settings of a
 * disabled feature are mostly left as they were, so nothing may rely on their values after a
 * switch.
 */
#include "engine/render/opengl/XraOglPipelineState.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglProgramCache.h"

#include <cmath>

namespace {

// N comes from the table itself, so a longer table widens the accepted range. The sign is tested
// before the cast, since a negative value would turn into a huge size_t.
template <size_t N>
GLenum lookup(const GLenum (&table)[N], int32_t value, GLenum fallback)
{
    return value >= 0 && size_t(value) < N ? table[value] : fallback;
}

// Releases the pipeline's program on the context's thread; a release on
// another thread leaves the GL objects alone.
void releaseProgram(CXraContext* context, SXraOglProgram* program, const char* wrongThread)
{
    if (!context)
        return;
    // Returning early leaves the use count as it is, so the record stays in the program cache
    // until that cache deletes everything.
    if (!context->CheckOwnerThread()) {
        ekCritical("%s", wrongThread);
        return;
    }
    static_cast<CXraOglContext*>(context)->GetProgramCache().Release(program);
}

} // namespace

GLenum XraOglBlendFactor(int32_t factor)
{
    // The table's order is the numbering of the factors and must not change: 6 gives GL_SRC_ALPHA,
    // 18 the last entry, and 19 or -1 falls back to GL_ZERO.
    static const GLenum table[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_CONSTANT_COLOR,
                                   GL_ONE_MINUS_CONSTANT_COLOR,
                                   GL_CONSTANT_ALPHA,
                                   GL_ONE_MINUS_CONSTANT_ALPHA,
                                   GL_SRC_ALPHA_SATURATE,
                                   GL_SRC1_COLOR_EXT,
                                   GL_ONE_MINUS_SRC1_COLOR_EXT,
                                   GL_SRC1_ALPHA_EXT,
                                   GL_ONE_MINUS_SRC1_ALPHA_EXT};
    return lookup(table, factor, GL_ZERO);
}

GLenum XraOglBlendOperation(int32_t operation)
{
    static const GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                   GL_MAX};
    return lookup(table, operation, GL_FUNC_ADD);
}

GLenum XraOglCompareFunction(int32_t operation)
{
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return lookup(table, operation, GL_ALWAYS);
}

GLenum XraOglStencilOperation(int32_t operation)
{
    // The fallback GL_KEEP is entry 1; value 0 means GL_ZERO and clears the stencil value. The
    // plain increment and decrement stop at the limits, the WRAP ones roll over.
    static const GLenum table[] = {GL_ZERO, GL_KEEP,   GL_REPLACE,   GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return lookup(table, operation, GL_KEEP);
}

GLenum XraOglPrimitiveMode(int32_t topology)
{
    static const GLenum table[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
                                   GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    return lookup(table, topology, GL_TRIANGLE_STRIP);
}

CXraOglGraphicsPipelineState::CXraOglGraphicsPipelineState(CXraOglContext* context,
                                                           const SXraGraphicsPipelineDesc& desc)
    : CXraGraphicsPipelineState(context), m_desc(desc),
      m_primitiveMode(XraOglPrimitiveMode(desc.primitiveTopology))
{
    // The build gets the member copy, not the caller's description, because it works on the vertex
    // attributes in place. It must run before the shaders are reset, and it gives null on failure,
    // which IsValid reports.
    m_program = context->GetProgramCache().BuildGraphics(m_desc);
    for (SXraShaderStage& stage : m_desc.stages)
        stage.shader.Reset();
}

CXraOglGraphicsPipelineState::~CXraOglGraphicsPipelineState()
{
    releaseProgram(GetContext(), m_program,
                   "You are trying to release an OpenGL graphics pipeline state object from a "
                   "wrong thread!");
}

// The program record goes with the context's teardown.
bool CXraOglGraphicsPipelineState::IsValid() const
{
    // The context is tested first: once it is gone, m_program may point to a record that no longer
    // exists.
    return GetContext() && m_program && m_program->program;
}

void CXraOglGraphicsPipelineState::Apply(CXraOglStateCache& cache) const
{
    const SXraGraphicsPipelineDesc& d = m_desc;
    cache.SetCapability(EXraOglCapability::ScissorTest, d.scissorTestEnable != 0);
    cache.SetCapability(EXraOglCapability::CullFace,
                        d.cullMode == XraCullFront || d.cullMode == XraCullBack);
    if (d.cullMode == XraCullFront || d.cullMode == XraCullBack)
        cache.SetCullFace(d.cullMode == XraCullFront ? GL_FRONT : GL_BACK);
    cache.SetFrontFace(d.frontFace == XraFrontFaceCounterClockwise ? GL_CCW : GL_CW);
    // Without colour attachments the colour mask and blend state stay untouched. With several,
    // only the first entry of each list is used.
    if (!d.renderTargetFormat.colorFormats.empty()) {
        // An empty mask list means all four channels; bit 0 is red and bit 3 alpha, so 0x7 writes
        // colour without alpha.
        const uint32_t mask = d.colorWriteMasks.empty() ? 0xFu : d.colorWriteMasks[0];
        cache.SetColorMask(mask & 1u, mask & 2u, mask & 4u, mask & 8u);
        const SXraBlendState blend = d.blendStates.empty() ? SXraBlendState() : d.blendStates[0];
        cache.SetCapability(EXraOglCapability::Blend, blend.enable != 0);
        if (blend.enable) {
            cache.SetBlendEquations(XraOglBlendOperation(blend.colorOperation),
                                    XraOglBlendOperation(blend.alphaOperation));
            cache.SetBlendFuncs(
                XraOglBlendFactor(blend.srcColorFactor), XraOglBlendFactor(blend.dstColorFactor),
                XraOglBlendFactor(blend.srcAlphaFactor), XraOglBlendFactor(blend.dstAlphaFactor));
        }
    }
    cache.SetCapability(EXraOglCapability::DepthTest, d.depthTestEnable != 0);
    // GL writes no depth while the depth test is off, so mask, function and offset matter only
    // inside this branch.
    if (d.depthTestEnable) {
        cache.SetDepthMask(d.depthWriteEnable != 0);
        cache.SetDepthFunc(XraOglCompareFunction(d.depthCompareOperation));
        // A slope factor up to 0.00001 either way counts as none, so with a bias of 0 the offset
        // is switched off.
        const bool offset = d.depthBias != 0 || std::fabs(d.depthBiasSlopeFactor) > 0.00001f;
        cache.SetCapability(EXraOglCapability::PolygonOffsetFill, offset);
        if (offset)
            cache.SetPolygonOffset(d.depthBiasSlopeFactor, float(d.depthBias));
    }
    cache.SetCapability(EXraOglCapability::StencilTest, d.stencilTestEnable != 0);
    if (d.stencilTestEnable) {
        const SXraStencilFaceDesc* faces[] = {&d.backFaceStencil, &d.frontFaceStencil};
        const GLenum glFaces[] = {GL_BACK, GL_FRONT};
        // Both faces share the reference and the masks; only the compare function and the three
        // operations come from the face's own description.
        for (int i = 0; i < 2; ++i) {
            cache.SetStencilWriteMask(glFaces[i], d.stencilWriteMask);
            cache.SetStencilFunc(glFaces[i], XraOglCompareFunction(faces[i]->compareOperation),
                                 d.stencilReference, d.stencilReadMask);
            cache.SetStencilOp(glFaces[i], XraOglStencilOperation(faces[i]->failOperation),
                               XraOglStencilOperation(faces[i]->depthFailOperation),
                               XraOglStencilOperation(faces[i]->passOperation));
        }
    }
    // A pipeline whose build failed selects program 0, which is GL's name for no program.
    cache.UseProgram(m_program ? m_program->program : 0);
}

CXraOglComputePipelineState::CXraOglComputePipelineState(CXraOglContext* context,
                                                         const SXraComputePipelineDesc& desc)
    : CXraComputePipelineState(context), m_stage(desc.computeStage)
{
    m_program = context->GetProgramCache().BuildCompute(m_stage);
    m_stage.shader.Reset();
}

CXraOglComputePipelineState::~CXraOglComputePipelineState()
{
    releaseProgram(GetContext(), m_program,
                   "You are trying to release an OpenGL compute pipeline state object from a "
                   "wrong thread!");
}

bool CXraOglComputePipelineState::IsValid() const
{
    return GetContext() && m_program && m_program->program;
}
