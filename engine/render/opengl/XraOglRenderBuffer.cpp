/*
 * Allocates the GL storage of a render buffer in the constructor and deletes it in the destructor.
 * The description decides the internal formats, and allocate() creates one GL name per format
 * through the plain or a multisample storage call. After a failed allocation deleteNames() sets
 * both names to 0, which is what IsValid() tests.
 */
#include "engine/render/opengl/XraOglRenderBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglTexture.h"

namespace {

// A size with either side below 1 is replaced as a whole: 640 by 0 becomes 1 by 1, not 640 by 1.
SXraRenderBufferDesc atLeastOnePixel(SXraRenderBufferDesc desc)
{
    if (desc.size.width < 1 || desc.size.height < 1)
        desc.size = {1, 1};
    return desc;
}

// A format of -1 means no depth part and gives 0, which the constructor skips. Formats without a
// case of their own fall back to 24-bit depth.
GLenum depthInternalFormat(int32_t format)
{
    switch (format) {
    case XraFormatD16:
        return GL_DEPTH_COMPONENT16;
    case XraFormatD24S8:
        return GL_DEPTH24_STENCIL8;
    case XraFormatD32F:
        return GL_DEPTH_COMPONENT32F;
    case -1:
        return 0;
    default:
        return GL_DEPTH_COMPONENT24;
    }
}

GLenum stencilInternalFormat(int32_t format)
{
    return format == -1 ? 0 : format == XraFormatS16 ? kXraGlStencilIndex16 : GL_STENCIL_INDEX8;
}

} // namespace

CXraOglRenderBuffer::CXraOglRenderBuffer(CXraOglContext* context, const SXraRenderBufferDesc& desc)
    : CXraRenderBuffer(context, atLeastOnePixel(desc))
{
    // GL keeps an error until it is read, so older ones are cleared before the storage calls,
    // whose errors decide whether the buffer is kept.
    context->FlushGLErrors();
    bool allocated = true;
    if (GetKind() == XraRenderBufferColor) {
        allocated = allocate(&m_name, XraOglTextureFormat(GetFormat(), *context).internalFormat);
    }
    else {
        const GLenum depth = depthInternalFormat(GetFormat());
        const GLenum stencil = stencilInternalFormat(GetStencilFormat());
        // 24-bit depth with 8-bit stencil also counts as packable when the two were asked for as
        // separate formats. Once packed, both live under m_name and m_stencilName stays 0.
        const bool packable = depth == GL_DEPTH24_STENCIL8 ||
                              (depth == GL_DEPTH_COMPONENT24 && stencil == GL_STENCIL_INDEX8);
        m_packed = packable && context->HasCapabilityA(19);
        if (m_packed) {
            allocated = allocate(&m_name, GL_DEPTH24_STENCIL8);
        }
        else {
            if (depth)
                allocated = allocate(&m_name, depth);
            // Stencil is tried only if depth did not fail. With neither format nothing is
            // allocated and both names stay 0, so the buffer is invalid.
            if (allocated && stencil)
                allocated = allocate(&m_stencilName, stencil);
        }
    }
    if (!allocated)
        deleteNames();
}

CXraOglRenderBuffer::~CXraOglRenderBuffer()
{
    CXraOglContext* context = oglContext();
    if (!context)
        return;
    // GL calls need the context current on the calling thread, so elsewhere this returns before
    // making one.
    if (!context->IsOwnerThread()) {
        ekCritical("You are trying to release an OpenGL render buffer from a wrong thread!");
        return;
    }
    deleteNames();
    context->GetStateCache().ForgetRenderBuffers();
}

CXraOglContext* CXraOglRenderBuffer::oglContext() const
{
    return static_cast<CXraOglContext*>(GetContext());
}

bool CXraOglRenderBuffer::allocate(GLuint* name, GLenum internalFormat)
{
    using StorageMultisample = void(GL_APIENTRYP)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    CXraOglContext* context = oglContext();
    const SXraOglFunctions& gl = context->GetGL();
    gl.GenRenderbuffers(1, name);
    gl.BindRenderbuffer(GL_RENDERBUFFER, *name);
    const SXraSize size = GetSize();
    if (GetSampleCount() <= 1) {
        const GLenum error = context->CheckedGLCall([&] {
            gl.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, size.width, size.height);
        });
        if (error == GL_NO_ERROR)
            return true;
        ekCritical("glRenderbufferStorage() with internalFormat=0x%x failed! errno=0x%x",
                   internalFormat, error);
        return false;
    }
    const uint32_t flags = context->GetMultisampleFlags();
    if (!flags) {
        ekCritical("Multisample render buffer is not supported!");
        return false;
    }
    // Flags of 1 choose the core entry point; 5 or 2 choose the EXT one.
    m_multisampleExt = (flags & 4) || !(flags & 1);
    const auto storage = EkGlEntryAt<StorageMultisample>(
        m_multisampleExt ? context->GetRenderbufferStorageMultisampleExt()
                         : context->GetRenderbufferStorageMultisample());
    const GLenum error = context->CheckedGLCall([&] {
        storage(GL_RENDERBUFFER, GetSampleCount(), internalFormat, size.width, size.height);
    });
    if (error == GL_NO_ERROR)
        return true;
    ekCritical(m_multisampleExt ? "glRenderbufferStorageMultisampleEXT() with internalFormat=0x%x "
                                  "failed! errno=0x%x"
                                : "glRenderbufferStorageMultisample() with internalFormat=0x%x "
                                  "failed! errno=0x%x",
               internalFormat, error);
    return false;
}

void CXraOglRenderBuffer::deleteNames()
{
    // GL ignores the name 0, so one call serves for one, two or no buffers.
    const GLuint names[] = {m_name, m_stencilName};
    oglContext()->GetGL().DeleteRenderbuffers(2, names);
    m_name = m_stencilName = 0;
}
