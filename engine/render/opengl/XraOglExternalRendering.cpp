// The state cache's configuration, and the phases in which foreign code
// renders on the context: it starts from GL's defaults and, since it may
// change anything, the cache forgets everything once it is done.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"

#include <algorithm>

namespace {

// Limits the cache to the first 8 texture units and vertex attributes, even where the driver
// offers more; a driver with 32 units still gets 8.
constexpr int32_t kTrackedLimit = 8;
// Shared by the draw buffer limit and GetTrackedColorAttachments, so both stop at the same upper
// bound.
constexpr int32_t kTrackedAttachments = 4;

} // namespace

// Copies the context's capabilities and limits into the state cache. These must be known before
// this runs, and the cache must be configured before its setters are used.
void CXraOglContext::configureStateCache()
{
    SXraOglStateCacheCaps caps;
    caps.vertexArrays = hasA(23);
    caps.uniformBuffers = hasA(22);
    caps.storageBuffers = hasA(30);
    caps.pixelBuffers = hasB(7);
    caps.samplers = hasB(16);
    caps.instancing = hasA(28);
    caps.drawBuffers = hasA(1);
    if (m_multisampleFlags & 4)
        caps.framebufferTexture2DMultisample =
            EkGlEntryAt<PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC>(
                m_framebufferTexture2DMultisampleExt);
    caps.textureUnits = std::min(m_maxCombinedTextureUnits, kTrackedLimit);
    caps.vertexAttributes = std::min(m_maxVertexAttributes, kTrackedLimit);
    caps.drawBufferLimit = std::min(m_maxDrawBuffers, kTrackedAttachments);
    m_stateCache.Configure(caps);
}

// Bounds each loop that detaches colour attachments, so that no attachment point beyond the
// driver's own limit is named.
int32_t CXraOglContext::GetTrackedColorAttachments() const
{
    return std::min(m_maxColorAttachments, kTrackedAttachments);
}

// The caller may run foreign code only after true. On false, no state has been reset.
bool CXraOglContext::EnterExternalRenderingPhaseImpl()
{
    // Foreign code must not draw on whatever else is current here.
    if (!m_glContext->makeCurrent()) {
        ekWarning("XRAA: Failed to make current OpenGL context!");
        return false;
    }
    resetStateForExternalCode();
    return true;
}

// Resets through the state cache wherever it has a setter, so that its records still match GL when
// the foreign code starts.
void CXraOglContext::resetStateForExternalCode()
{
    CXraOglStateCache& state = m_stateCache;
    for (int32_t i = 0; i < GetTrackedColorAttachments(); ++i)
        state.AttachTexture(GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0, 1);
    state.AttachTexture(GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0, 1);
    state.AttachTexture(GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0, 1);
    const GLenum firstAttachment = GL_COLOR_ATTACHMENT0;
    state.SetDrawBuffers(1, &firstAttachment);
    if (!hasA(4) || m_majorVersion >= 3)
        state.SetReadBuffer(GL_COLOR_ATTACHMENT0);

    state.SetClearColor(0, 0, 0, 0);
    state.SetColorMask(true, true, true, true);
    state.SetCapability(EXraOglCapability::Blend, false);
    state.SetBlendEquations(GL_FUNC_ADD, GL_FUNC_ADD);
    state.SetBlendFuncs(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    state.SetBlendColor(0, 0, 0, 0);

    state.SetCapability(EXraOglCapability::DepthTest, false);
    state.SetDepthRange(0, 1);
    state.SetClearDepth(1);
    state.SetDepthFunc(GL_LESS);
    state.SetDepthMask(true);
    state.SetCapability(EXraOglCapability::PolygonOffsetFill, false);
    state.SetPolygonOffset(0, 0);

    state.SetCapability(EXraOglCapability::StencilTest, false);
    state.SetClearStencil(0);
    // Stencil state is kept separately for front and back faces, so both are reset.
    for (const GLenum face : {GL_FRONT, GL_BACK}) {
        state.SetStencilWriteMask(face, ~0u);
        state.SetStencilFunc(face, GL_ALWAYS, 0, ~0u);
        state.SetStencilOp(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }

    // The scissor test stays as it is.
    state.SetCapability(EXraOglCapability::CullFace, false);
    state.SetCullFace(GL_BACK);
    state.SetFrontFace(GL_CCW);
    state.BindVertexArray(0);
    const SXraOglStateCacheCaps& caps = state.GetCaps();
    // This follows the unbinding of the vertex array on purpose. The element buffer binding and
    // the attribute arrays are vertex array state, so resetting them earlier would have altered
    // the array object that was bound.
    if (!hasA(21)) {
        state.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (int32_t location = 0; location < caps.vertexAttributes; ++location) {
            state.SetVertexAttribArrayEnabled(location, false);
            state.SetVertexAttribDivisor(location, 0);
        }
    }

    state.BindBuffer(GL_ARRAY_BUFFER, 0);
    state.SetActiveTexture(0);
    for (int32_t unit = 0; unit < caps.textureUnits; ++unit)
        state.BindSampler(unit, 0);
    state.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    state.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // GL's initial alignment is 4, which differs from what a direct transfer may have left behind.
    state.SetPixelStore(GL_UNPACK_ALIGNMENT, 4);
    state.SetPixelStore(GL_PACK_ALIGNMENT, 4);
    if (hasB(8)) {
        state.SetPixelStore(GL_UNPACK_ROW_LENGTH, 0);
        state.SetPixelStore(GL_PACK_ROW_LENGTH, 0);
    }
    state.UseProgram(0);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // GL keeps an error flag until it is read, so one raised earlier could otherwise be taken for
    // an error of the foreign code.
    FlushGLErrors();
}

void CXraOglContext::LeaveExternalRenderingPhaseImpl()
{
    // Comes before the context switch, so that the cache holds no outdated records even when
    // making the context current fails and the function returns early.
    m_stateCache.InvalidateAll();
    if (!m_glContext->makeCurrent()) {
        ekCritical("Restore OpenGL context failed!");
        return;
    }
    // The foreign code may have bound other framebuffers, and the attachment calls in this class
    // act on whichever is bound.
    bindOwnFramebuffers();
    FlushGLErrors();
}

// Notes that shaders may have written to the resource without GL ordering those writes. Entering
// it again changes nothing.
void CXraOglContext::EnterIncoherentWrites(const CXraResource* resource)
{
    m_incoherentWrites.insert(resource);
}

// Issues the barrier only if the resource has an entry, and removes that entry, so repeated calls
// without new writes cost no further barrier. `bits` names the kinds of access that are about to
// follow.
void CXraOglContext::ResolveIncoherentWrites(const CXraResource* resource, GLbitfield bits)
{
    if (m_incoherentWrites.erase(resource))
        m_gl.MemoryBarrier(bits);
}

// Drops the entry without a barrier. The set knows resources only by address, so an entry
// outliving its resource could be mistaken for a new one created at the same place.
void CXraOglContext::ForgetIncoherentWrites(const CXraResource* resource)
{
    m_incoherentWrites.erase(resource);
}
