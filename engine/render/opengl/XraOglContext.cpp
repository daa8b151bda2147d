/*
 * Creates and tears down a render context that sits on an OpenGL context, either one passed in by
 * the caller or one it makes itself. The factory function constructs the object and runs
 * Initialize, which makes the GL context current, resolves entry points and creates a few helper
 * GL objects; a failure at any step yields null. Later, MakeCurrentImpl binds the object's own
 * framebuffers each time it succeeds. The destructor makes the GL context current again, since GL
 * objects can only be deleted that way. An ownership flag decides whether the GL context is
 * deleted along with the object.
 */
#include "engine/render/opengl/XraOglContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkFlushGlErrors.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/render/opengl/XraOglCommandBuffer.h"
#include "engine/render/opengl/XraOglDevice.h"
#include "engine/render/opengl/XraOglGL.h"
#include "engine/render/opengl/XraOglGpuIdentification.h"
#include "engine/render/opengl/XraOglPipelineState.h"

CXraContext* XraCreateOglContext(const CXraContext::InitParams& params, int32_t options)
{
    // Plain parameters carry no GL context: the render context makes its own.
    SXraOglContextInitParams ownParams;
    const auto* given = dynamic_cast<const SXraOglContextInitParams*>(&params);
    if (given)
        ownParams = *given;
    // Initialize gets the local copy, so the glContext pointer it clears on taking ownership is
    // the copy's; the caller's params stay unchanged.
    auto* context = new CXraOglContext(params.device, options);
    if (context->Initialize(&ownParams))
        return context;
    // A failed Initialize has already reset m_glContext to null, so the destructor returns at once
    // here.
    delete context;
    return nullptr;
}

CXraOglContext::CXraOglContext(CXraDevice* device, int32_t options) : CXraContext(device, options)
{
}

bool CXraOglContext::Initialize(SXraOglContextInitParams* params)
{
    if (!params)
        return false;
    m_glContext = params->glContext;
    // A supplied context with keepOwnership set gives false, and without it true. With no supplied
    // context this is false for now and becomes true once one is created below.
    m_ownsGLContext = m_glContext && !params->keepOwnership;
    if (m_ownsGLContext)
        params->glContext = nullptr;
    if (!m_glContext) {
        m_glContext = new CEkOpenGLContext(true);
        m_ownsGLContext = true;
        if (!m_glContext->create(false, 0)) {
            delete m_glContext;
            m_glContext = nullptr;
            return false;
        }
    }
    if (m_glContext->makeCurrent()) {
        m_functions = m_glContext->functions();
        if (m_functions->shared()) {
            // Entry points are looked up while the context is current, and before FlushGLErrors,
            // which needs m_gl.GetError.
            m_gl.Resolve([this](const char* name) { return glEntry(name); });
            probe();
            configureStateCache();
            const bool created = createGLObjects();
            if (created) {
                // Drains errors left by the setup calls so that later error checks don't pick them
                // up.
                FlushGLErrors();
                return true;
            }
            // Must run before doneCurrent, as deletion needs the current context. It copes with
            // partial creation, for example a draw framebuffer without a read one.
            deleteGLObjects();
        }
        m_glContext->doneCurrent();
    }
    m_functions = nullptr;
    // An owned context is deleted on failure too, even if the caller supplied it.
    if (m_ownsGLContext)
        delete m_glContext;
    m_glContext = nullptr;
    return false;
}

bool CXraOglContext::createGLObjects()
{
    const auto genFramebuffers = gl<void (*)(GLsizei, GLuint*)>("glGenFramebuffers");
    if (genFramebuffers)
        genFramebuffers(1, &m_drawFramebuffer);
    // The name also stays 0 when the entry point is missing, so passing this test proves
    // genFramebuffers is callable below.
    if (!m_drawFramebuffer) {
        ekCritical("Failed to create fbo!");
        return false;
    }
    if (hasA(0)) {
        genFramebuffers(1, &m_readFramebuffer);
        if (!m_readFramebuffer) {
            ekCritical("Failed to create read fbo!");
            return false;
        }
    }
    if (GetVendorId() == XraGpuVendorAmd) {
        // A white texture bound where a sampler would otherwise read nothing.
        const unsigned char white[4] = {255, 255, 255, 255};
        gl<void (*)(GLsizei, GLuint*)>("glGenTextures")(1, &m_whiteTexture);
        gl<void (*)(GLenum, GLuint)>("glBindTexture")(GL_TEXTURE_2D, m_whiteTexture);
        const auto parameter = gl<void (*)(GLenum, GLenum, GLint)>("glTexParameteri");
        parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
            "glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // With a pixel unpack buffer bound, GL would read the `white` pointer as an offset into
        // that buffer instead of as client memory.
        if (hasB(7))
            gl<void (*)(GLenum, GLuint)>("glBindBuffer")(GL_PIXEL_UNPACK_BUFFER, 0);
        gl<void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>(
            "glTexSubImage2D")(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    if (hasA(21)) {
        if (const auto genVertexArrays = gl<void (*)(GLsizei, GLuint*)>("glGenVertexArrays"))
            genVertexArrays(1, &m_defaultVertexArray);
        if (!m_defaultVertexArray) {
            ekCritical("Failed to create default vao!");
            return false;
        }
    }
    return true;
}

void CXraOglContext::deleteGLObjects()
{
    if (const auto bindFramebuffer = gl<void (*)(GLenum, GLuint)>("glBindFramebuffer"))
        bindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL ignores the name 0 when deleting, so a read framebuffer that was never created needs no
    // separate case.
    const GLuint framebuffers[] = {m_drawFramebuffer, m_readFramebuffer};
    if (const auto deleteFramebuffers =
            gl<void (*)(GLsizei, const GLuint*)>("glDeleteFramebuffers"))
        deleteFramebuffers(2, framebuffers);
    if (m_whiteTexture)
        gl<void (*)(GLsizei, const GLuint*)>("glDeleteTextures")(1, &m_whiteTexture);
    if (m_defaultVertexArray)
        gl<void (*)(GLsizei, const GLuint*)>("glDeleteVertexArrays")(1, &m_defaultVertexArray);
    // Zeroed names make a repeated call harmless.
    m_drawFramebuffer = m_readFramebuffer = m_whiteTexture = m_defaultVertexArray = 0;
}

CXraOglContext::~CXraOglContext()
{
    if (!m_glContext)
        return;
    // Only MakeCurrentImpl sets m_everCurrent, so an object that was merely initialized skips the
    // thread check.
    if (m_everCurrent && !CheckOwnerThread()) {
        ekCritical("Try to destruct CXraOglContext in a wrong thread!");
        return;
    }
    if (!m_incoherentWrites.empty())
        ekWarning("Resurces with incoherent writes still exists!");
    if (!m_glContext->makeCurrent()) {
        ekWarning("XRAA: Failed to make current OpenGL context!");
        return;
    }
    // Everything holding GL objects goes while the context is current; the context itself goes
    // last.
    ClearSamplerCaches();
    m_commandBuffer.Reset();
    m_programCache.DeleteAll();
    deleteGLObjects();
    m_glContext->doneCurrent();
    if (m_ownsGLContext)
        delete m_glContext;
}

void CXraOglContext::ReleaseCachedResourcesImpl()
{
    m_programCache.DeleteShaderObjects();
}

CXraCommandBuffer* CXraOglContext::GetCommandBuffer(int32_t)
{
    // Created on first use, then the same buffer is returned on every call, whatever the argument.
    // The added reference belongs to the caller, and m_commandBuffer keeps its own.
    if (!m_commandBuffer)
        m_commandBuffer = CXraRef<CXraOglCommandBuffer>::Adopt(new CXraOglCommandBuffer(this));
    m_commandBuffer->addRef();
    return m_commandBuffer.Get();
}

CXraGraphicsPipelineState*
CXraOglContext::CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc& desc)
{
    return new CXraOglGraphicsPipelineState(this, desc);
}

CXraComputePipelineState*
CXraOglContext::CreateComputePipelineState(const SXraComputePipelineDesc& desc)
{
    return new CXraOglComputePipelineState(this, desc);
}

void CXraOglContext::FlushGLErrors() const
{
    EkDrainGlErrors(m_gl.GetError);
}

bool CXraOglContext::MakeCurrentImpl()
{
    if (!m_glContext || !m_glContext->makeCurrent())
        return false;
    m_everCurrent = true;
    bindOwnFramebuffers();
    return true;
}

void CXraOglContext::bindOwnFramebuffers()
{
    // Uses the same condition as createGLObjects: without it no read framebuffer exists, so one
    // object serves both drawing and reading.
    if (hasA(0)) {
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    }
    else {
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    }
}

void CXraOglContext::DoneCurrentImpl()
{
    if (m_glContext)
        m_glContext->doneCurrent();
}
