/*
 * Binds an engine context to one native EGL context, either adopted from the calling thread or
 * created on the process's display. Creation picks a config, resolves a context to share with,
 * makes the new context current just long enough to read its version, then puts the thread's
 * earlier binding back. Later switches go through a per-thread record that lets makeCurrent skip
 * EGL when nothing changes, so code here that binds or destroys contexts has to update or drop
 * that record. Binds and destroys also run under the driver lock.
 */
#include "engine/render/opengl/EkOpenGLContextEgl.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkEglDisplay.h"
#include "engine/render/opengl/EkGlDriverLock.h"
#include "engine/render/opengl/EkOpenGLContext.h"

#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace {

constexpr GLenum kGlContextProfileMask = 0x9126;

struct SEkGlVersion {
    int32_t major;
    int32_t minor;
};

// Newest first: the first the driver grants is kept.
constexpr SEkGlVersion kDesktopVersions[] = {{4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0},
                                             {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 1}, {2, 0}};

// What this thread has bound, as far as engine contexts know: every EGL
// query costs a system call in the dispatch library, so the engine asks
// once per thread and then keeps its own record. Code that binds another
// context on an engine thread must go through the engine's contexts.
struct SEkEglThreadBinding {
    // While false, bindingFor does not rely on the other fields and asks EGL again.
    bool known = false;
    EGLenum api = EGL_NONE;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

thread_local SEkEglThreadBinding t_binding;

// The record for `api`, which is bound on return.
SEkEglThreadBinding& bindingFor(EGLenum api)
{
    // EGL reports the current context for the bound API, so a record taken under another API
    // cannot be reused, and the API must be bound before the two queries below.
    if (!t_binding.known || t_binding.api != api) {
        if (eglQueryAPI() != api)
            eglBindAPI(api);
        t_binding = {true, api, eglGetCurrentContext(), eglGetCurrentSurface(EGL_DRAW)};
    }
    return t_binding;
}

// Binding flushes the context left and destroying ends its pending work:
// both change what the driver's other contexts look through.
EGLBoolean lockedMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                             EGLContext context)
{
    const CEkGlDriverLock lock;
    return eglMakeCurrent(display, draw, read, context);
}

EGLBoolean lockedDestroyContext(EGLDisplay display, EGLContext context)
{
    const CEkGlDriverLock lock;
    return eglDestroyContext(display, context);
}

} // namespace

CEkEglBindingKeeper::CEkEglBindingKeeper()
    : m_api(eglQueryAPI()), m_display(eglGetCurrentDisplay()), m_context(eglGetCurrentContext()),
      m_draw(eglGetCurrentSurface(EGL_DRAW)), m_read(eglGetCurrentSurface(EGL_READ))
{
}

// Undoes a probe, whose binds bypass the thread record; the record is therefore dropped first and
// the next bindingFor queries EGL afresh.
void CEkEglBindingKeeper::restore(EGLDisplay ours) const
{
    t_binding.known = false;
    if (m_context != EGL_NO_CONTEXT) {
        eglBindAPI(m_api);
        lockedMakeCurrent(m_display, m_draw, m_read, m_context);
    }
    else {
        // Releasing acts on the API bound at that moment, so it has to come before the old API is
        // bound again; the other order could leave the probed context current.
        lockedMakeCurrent(ours, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglBindAPI(m_api);
    }
}

CEkOpenGLContextEgl::CEkOpenGLContextEgl(CEkOpenGLContext* owner, bool wrap, int32_t profileFlags)
    : CEkPlatformOpenGLContext(owner, wrap)
{
    if (wrap)
        adoptCurrent();
    else
        createOwn(profileFlags);
}

CEkOpenGLContextEgl::~CEkOpenGLContextEgl()
{
    // An adopted context and its display belong to whoever made them, so nothing is released here.
    if (m_wrap)
        return;
    // A handle may be reused by the next context made.
    if (t_binding.context == m_context)
        t_binding.known = false;
    // Both handles are tested because creation can stop halfway, for example with a surface made
    // but no context.
    if (m_context != EGL_NO_CONTEXT)
        lockedDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
}

void CEkOpenGLContextEgl::adoptCurrent()
{
    EGLContext current = eglGetCurrentContext();
    // Leaving m_context at EGL_NO_CONTEXT is how every failure shows: isValid() then returns
    // false. The same holds for the early returns in createOwn.
    if (current == EGL_NO_CONTEXT) {
        ekWarning("Current EGL context is invalid!");
        return;
    }
    m_display = eglGetCurrentDisplay();
    m_context = current;
    m_openGLES = eglQueryAPI() == EGL_OPENGL_ES_API;
    readVersion();
}

void CEkOpenGLContextEgl::createOwn(int32_t profileFlags)
{
    // Each step returns on failure without cleaning up the surface, which the destructor destroys.
    m_display = EkEglDisplay();
    if (m_display == EGL_NO_DISPLAY)
        return;
    m_openGLES = (profileFlags & EkOpenGLES2Profile) != 0;
    const bool surfaceless = EkEglSurfacelessContexts();
    // The surface type is passed even when it is 0, meaning no requirement, because EGL takes a
    // missing attribute as EGL_WINDOW_BIT and would drop configs without window support.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       m_openGLES ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_BIT,
                                       EGL_SURFACE_TYPE,
                                       surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the separate test of count.
    if (!eglChooseConfig(m_display, configAttributes, &config, 1, &count) || count < 1) {
        ekCritical("eglChooseConfig() failed! errno=%d", eglGetError());
        return;
    }
    if (!surfaceless) {
        // The pbuffer only gives the context something to bind to, so one pixel is enough.
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, size);
        if (m_surface == EGL_NO_SURFACE) {
            ekCritical("eglCreatePbufferSurface() failed! errno=%d", eglGetError());
            return;
        }
    }
    // A pending native handle wins over the share context's own context.
    EGLContext share = m_owner->takeNativeShareHandle();
    // The handle above is taken even if a share context is set, so it cannot linger until a later
    // create. The cast below requires the share context's platform side to be an EGL one too.
    CEkOpenGLContext* shareOwner = m_owner->shareContext();
    if (!share && shareOwner && shareOwner->platformContext())
        share = static_cast<CEkOpenGLContextEgl*>(shareOwner->platformContext())->m_context;
    if (!share)
        share = EGL_NO_CONTEXT;

    // Has to be made before eglBindAPI, since it records the API and context that the probe is
    // about to replace.
    const CEkEglBindingKeeper binding;
    eglBindAPI(api());
    m_context = createContext(config, share, profileFlags);
    if (m_context == EGL_NO_CONTEXT) {
        binding.restore(m_display);
        return;
    }
    // The version can be read only from a current context, hence this short bind. If it fails, the
    // context is destroyed and the handle cleared, so that isValid() reports false.
    if (!lockedMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        ekCritical("eglMakeCurrent() failed! errno=%d", eglGetError());
        lockedDestroyContext(m_display, m_context);
        m_context = EGL_NO_CONTEXT;
        binding.restore(m_display);
        return;
    }
    readVersion();
    // Creation leaves the thread as it was; the new context becomes current only through
    // makeCurrent.
    binding.restore(m_display);
}

EGLContext CEkOpenGLContextEgl::createContext(EGLConfig config, EGLContext share,
                                              int32_t profileFlags)
{
    if (m_openGLES) {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(m_display, config, share, attributes);
        if (context == EGL_NO_CONTEXT)
            ekCritical("Create OpenGL ES context with eglCreateContext() failed! errno=%d",
                       eglGetError());
        return context;
    }
    const EGLint profile = (profileFlags & EkOpenGLCoreProfile)
                               ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                               : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT;
    for (const SEkGlVersion& version : kDesktopVersions) {
        // Profiles exist from OpenGL 3.2 on. For 4.6 the list carries the profile mask and its
        // value; for 3.1 EGL_NONE takes the place of the mask and ends the list, so the profile
        // value after it is never read.
        const bool profiled = version.major > 3 || (version.major == 3 && version.minor >= 2);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     version.major,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     version.minor,
                                     EGL_CONTEXT_FLAGS_KHR,
                                     0,
                                     profiled ? EGL_CONTEXT_OPENGL_PROFILE_MASK : EGL_NONE,
                                     profile,
                                     EGL_NONE};
        EGLContext context = eglCreateContext(m_display, config, share, attributes);
        if (context != EGL_NO_CONTEXT)
            return context;
    }
    // The error logged is that of the last attempt, version 2.0, not of the newer ones refused
    // before it.
    ekCritical("eglCreateContext() failed! errno=%d", eglGetError());
    return EGL_NO_CONTEXT;
}

// Needs this context current on the calling thread. Without a version string the numbers keep
// their initial 0 and the profile stays non-core.
void CEkOpenGLContextEgl::readVersion()
{
    using GetString = const GLubyte* (*)(GLenum);
    using GetIntegerv = void (*)(GLenum, GLint*);
    const auto getString = reinterpret_cast<GetString>(getProcAddress("glGetString"));
    const GLubyte* version = getString ? getString(GL_VERSION) : nullptr;
    if (!version)
        return;
    CEkOpenGLContext::parseOpenGLVersion(reinterpret_cast<const char*>(version), &m_majorVersion,
                                         &m_minorVersion);
    m_coreProfile = false;
    if (!m_openGLES && (m_majorVersion > 3 || (m_majorVersion == 3 && m_minorVersion >= 2))) {
        const auto getIntegerv = reinterpret_cast<GetIntegerv>(getProcAddress("glGetIntegerv"));
        GLint mask = 0;
        if (getIntegerv)
            getIntegerv(kGlContextProfileMask, &mask);
        // Bit 0 is the core profile bit: a mask of 1 gives true, while 2 (compatibility) or an
        // unanswered query, 0, gives false.
        m_coreProfile = (mask & 1) != 0;
    }
}

EGLenum CEkOpenGLContextEgl::api() const
{
    return m_openGLES ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
}

bool CEkOpenGLContextEgl::makeCurrent()
{
    if (!isValid())
        return false;
    if (m_wrap) {
        // A wrapped context is never bound from here. This call only makes its API the bound one,
        // so that the comparison below asks about the right context.
        bindingFor(api());
        return eglGetCurrentContext() == m_context;
    }
    SEkEglThreadBinding& binding = bindingFor(api());
    // The usual fast path: a repeated makeCurrent on the same thread costs two comparisons and no
    // driver lock.
    if (binding.context == m_context && binding.surface == m_surface)
        return true;
    if (!lockedMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        ekCritical("eglMakeCurrent() failed! errno=%d", eglGetError());
        return false;
    }
    // Written only after EGL accepted the bind; recording it earlier would make the next call skip
    // a bind that never happened.
    binding.context = m_context;
    binding.surface = m_surface;
    return true;
}

void CEkOpenGLContextEgl::doneCurrent()
{
    if (m_wrap || !isValid())
        return;
    SEkEglThreadBinding& binding = bindingFor(api());
    lockedMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Without this update the next makeCurrent would still find its context in the record and
    // return true with nothing bound.
    binding.context = EGL_NO_CONTEXT;
    binding.surface = EGL_NO_SURFACE;
}

void* CEkOpenGLContextEgl::getProcAddress(const char* name) const
{
    return EkEglProcAddress(name, m_openGLES);
}
