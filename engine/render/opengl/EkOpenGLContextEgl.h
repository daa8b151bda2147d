#pragma once

#include "engine/render/opengl/EkPlatformOpenGLContext.h"

#include <EGL/egl.h>

// An engine context on EGL. It adopts the context current on the calling
// thread (wrap mode) or creates its own of the newest desktop version the
// driver grants, or an OpenGL ES 2.0 context, on the process's display.
class CEkOpenGLContextEgl : public CEkPlatformOpenGLContext {
public:
    CEkOpenGLContextEgl(CEkOpenGLContext* owner, bool wrap, int32_t profileFlags);
    ~CEkOpenGLContextEgl() override;

    bool isOpenGLES() const override { return m_openGLES; }
    bool makeCurrent() override;
    void doneCurrent() override;
    bool isValid() const override { return m_context != EGL_NO_CONTEXT; }
    void* getProcAddress(const char* name) const override;

    EGLContext nativeContext() const { return m_context; }
    EGLDisplay nativeDisplay() const { return m_display; }

private:
    void adoptCurrent();
    void createOwn(int32_t profileFlags);
    EGLContext createContext(EGLConfig config, EGLContext share, int32_t profileFlags);
    void readVersion();
    EGLenum api() const;

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    // Only where contexts cannot bind without a surface.
    EGLSurface m_surface = EGL_NO_SURFACE;
    bool m_openGLES = false;
};

// The calling thread's EGL binding when it was made (API, display, context
// and surfaces); restore() binds it again after a context was probed on the
// thread, or binds nothing on `ours` when nothing was bound.
class CEkEglBindingKeeper {
public:
    CEkEglBindingKeeper();
    void restore(EGLDisplay ours) const;

private:
    EGLenum m_api;
    EGLDisplay m_display;
    EGLContext m_context;
    EGLSurface m_draw;
    EGLSurface m_read;
};
