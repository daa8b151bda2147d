/*
 * Runs an application's own OpenGL renderer as a video effect. The effect context holds the
 * renderer and a user object; for a preload or a render the effect takes counted references to
 * what it needs, enters an external rendering phase, calls the renderer and leaves the phase.
 * During a render the effect passes itself as the callback, through which the renderer allocates,
 * fills and returns RGBA textures. Those texture calls need a current OpenGL context, and the
 * names handed out are tracked in a set until they are reclaimed.
 */
#include "engine/effects/framework/EkCustomGpuEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkExternalGpuRendering.h"
#include "engine/render/opengl/EkFlushGlErrors.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/render/opengl/XraOglTexture.h"

namespace {

// The GL entry points of the calling thread's current engine context.
template <typename Function>
CEkGlEntry<Function> gl(const char* name)
{
    // Without a current context the entry is empty. AllocateRGBATexture tests its first entry for
    // this and returns 0.
    CEkOpenGLContext* context = CEkOpenGLContext::currentContext();
    return context ? context->functions()->entry<Function>(name) : CEkGlEntry<Function>();
}

// The renderer of a context, with a reference; null without one.
IEkCustomGpuVideoEffectRenderer* rendererOf(IEkEffectContext* context,
                                            CEkCustomGpuEffectContext** custom)
{
    IEkCustomGpuVideoEffectContext* query = nullptr;
    if (!context ||
        context->QueryInterface(EkIID_IEkCustomGpuVideoEffectContext,
                                reinterpret_cast<void**>(&query)) < 0 ||
        !query)
        return nullptr;
    IEkCustomGpuVideoEffectRenderer* renderer = nullptr;
    query->GetRenderer(&renderer);
    if (custom)
        *custom = static_cast<CEkCustomGpuEffectContext*>(query);
    // Only the renderer's reference passes to the caller. The pointer stored in custom carries
    // none, so it is good only while the caller keeps the context alive.
    query->Release();
    return renderer;
}

} // namespace

EkResult CEkCustomGpuEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkCustomGpuEffectContext(this);
    return EkOk;
}

EkResult CEkCustomGpuEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkCustomGpuVideoEffectContext)
        return EkGetInterface(static_cast<IEkCustomGpuVideoEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

CEkCustomGpuEffectContext::~CEkCustomGpuEffectContext()
{
    if (m_userObject)
        m_userObject->Release();
    if (m_renderer)
        m_renderer->Release();
}

void CEkCustomGpuEffectContext::SetRenderer(IEkCustomGpuVideoEffectRenderer* renderer)
{
    // The new reference is taken before the old one is released, so setting the same renderer
    // again cannot destroy it in between.
    EkAssignCounted(&m_renderer, renderer);
}

void CEkCustomGpuEffectContext::GetRenderer(IEkCustomGpuVideoEffectRenderer** renderer)
{
    if (renderer)
        EkHandOutCounted(m_renderer, renderer);
}

void CEkCustomGpuEffectContext::SetUserObject(IUnknown* userObject)
{
    std::lock_guard<std::mutex> lock(m_userObjectMutex);
    EkAssignCounted(&m_userObject, userObject);
}

IUnknown* CEkCustomGpuEffectContext::takeUserObject()
{
    // Reading the pointer and adding the reference happen under the lock SetUserObject uses;
    // otherwise another thread could release the object between the two steps.
    std::lock_guard<std::mutex> lock(m_userObjectMutex);
    IUnknown* object = nullptr;
    EkHandOutCounted(m_userObject, &object);
    return object;
}

CEkCustomGpuEffect::~CEkCustomGpuEffect()
{
    if (!m_textures.empty())
        ekCritical("Custom Effect: Found un-released textures!");
}

void CEkCustomGpuEffect::preloadResources(IEkEffectContext* context, IEkEffectSettings*,
                                          const SEkEffectOutputSpec*, bool)
{
    IEkCustomGpuVideoEffectRenderer* renderer = rendererOf(context, nullptr);
    if (!renderer)
        return;
    bool entered = false;
    // Preloading has no frames to expose, so the phase is opened with empty input and output
    // lists.
    CEkExternalRenderingHelper* phase =
        EkBeginExternalGpuRendering(nullptr, 0, nullptr, 0, &entered);
    // The renderer is called, and the phase ended, only if the phase was entered; the renderer
    // reference is released either way.
    if (entered) {
        renderer->Preload();
        EkEndExternalGpuRendering(phase);
    }
    renderer->Release();
}

EkResult CEkCustomGpuEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext* context, int32_t)
{
    CEkCustomGpuEffectContext* custom = nullptr;
    IEkCustomGpuVideoEffectRenderer* renderer = rendererOf(context, &custom);
    if (!renderer)
        return EkErrUnexpected;
    // This reference keeps the user object alive through the whole render, even if SetUserObject
    // replaces it or a reset clears it meanwhile.
    IUnknown* userObject = custom->takeUserObject();
    bool entered = false;
    CEkExternalRenderingHelper* phase =
        EkBeginExternalGpuRendering(inputs, int(count), &output, 1, &entered);
    if (entered) {
        // The renderer gets the frames the phase exposes, not the effect's own inputs and output.
        std::vector<IEkVideoFrame*> exposed = EkGetExternalInputFrames(phase);
        renderer->RenderEffect(exposed.data(), int(exposed.size()), userObject,
                               EkGetExternalOutputFrames(phase)[0], settings, this);
        // On an OpenGL device the output texture is marked bottom-up, the orientation
        // EkCopyGpuVideoFrame reads when it chooses its quad.
        CXraContext* current = CXraContext::GetCurrentContext();
        if (current && current->GetDeviceType() == XraDeviceOpenGL)
            if (auto* texture = dynamic_cast<CXraOglTexture*>(output->GetTexture()))
                texture->SetOrientation(XraOrientationBottomUp);
        EkEndExternalGpuRendering(phase);
    }
    if (userObject)
        userObject->Release();
    renderer->Release();
    return entered ? EkOk : EkErrUnexpected;
}

uint32_t CEkCustomGpuEffect::AllocateRGBATexture(int32_t width, int32_t height)
{
    auto genTextures = gl<PFNGLGENTEXTURESPROC>("glGenTextures");
    if (!genTextures)
        return 0;
    GLuint name = 0;
    genTextures(1, &name);
    if (!name)
        return 0;
    // Errors left by earlier GL calls are cleared first, so the check below reports only this
    // allocation.
    EkFlushGlErrors();
    gl<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, name);
    // Null pixels reserve storage without filling it, so the contents are undefined until
    // something is uploaded or drawn.
    gl<PFNGLTEXIMAGE2DPROC>("glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                                            GL_UNSIGNED_BYTE, nullptr);
    const GLenum error = gl<PFNGLGETERRORPROC>("glGetError")();
    if (error != GL_NO_ERROR) {
        ekCritical("Failed to allocate RGBA texture! errno=0x%x", error);
        gl<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &name);
        return 0;
    }
    // Recorded only once storage exists; a name whose allocation failed has already been deleted
    // and never enters the set.
    m_textures.insert(name);
    return name;
}

void CEkCustomGpuEffect::ReclaimTexture(uint32_t texture)
{
    // Erasing doubles as the ownership test: a foreign name, or one reclaimed twice, is not in the
    // set and is logged without touching GL.
    if (!m_textures.erase(texture)) {
        ekCritical("Try to reclaim texture (id=%d) which is not allocated by us!", int(texture));
        return;
    }
    const GLuint name = texture;
    gl<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &name);
}

bool CEkCustomGpuEffect::UploadFrameToTexture(IEkVideoFrame* frame, uint32_t texture)
{
    if (!frame || !texture || frame->GetMemoryLocation() != EkMemoryLocationHost)
        return false;
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    SEkCountedHolder<IEkVideoFrame> rgba;
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    // Only RGBA with tightly packed rows is used directly: at width 100 a row must be 400 bytes,
    // and a 448-byte row goes through conversion instead.
    if (frame->GetPixelFormat() == EK_PIXFMT_RGBA && planes.lineSizes[0] == 4 * rect.width) {
        // The holder releases its object on every return, so the caller's frame needs a reference
        // of its own here.
        frame->AddRef();
        rgba.object = frame;
    }
    else if (!resourceManager() || EkFailed(EkConvertHostVideoFrame(
                                       frame, resourceManager(), EK_PIXFMT_RGBA, &rgba.object))) {
        return false;
    }
    // Read again because after a conversion the pixels and row size are those of the new frame.
    rgba.object->GetHostPlanes(&planes);
    EkFlushGlErrors();
    auto pixelStore = gl<PFNGLPIXELSTOREIPROC>("glPixelStorei");
    gl<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, texture);
    // A converted frame may have padded rows of its own.
    pixelStore(GL_UNPACK_ROW_LENGTH, planes.lineSizes[0] / 4);
    gl<PFNGLTEXSUBIMAGE2DPROC>("glTexSubImage2D")(GL_TEXTURE_2D, 0, 0, 0, rect.width, rect.height,
                                                  GL_RGBA, GL_UNSIGNED_BYTE, planes.planes[0]);
    // Zero is GL's default, meaning rows as long as the upload is wide. The setting belongs to the
    // context, so leaving the old value would skew later uploads by other code.
    pixelStore(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum error = gl<PFNGLGETERRORPROC>("glGetError")();
    if (error != GL_NO_ERROR) {
        ekCritical("Failed to upload frame to RGBA texture! errno=0x%x", error);
        return false;
    }
    return true;
}

SEkBuiltinVideoEffectRows EkBuiltinCustomGpuEffectRows()
{
    // Static storage keeps the rows alive after the function returns.
    static const SEkBuiltinVideoEffectEntry rows[] = {
        EkBuiltinVideoEffectRow<CEkCustomGpuEffect, CEkCustomGpuEffectDesc>("custom gpu"),
    };
    return EkBuiltinEffectRowsOf(rows);
}
