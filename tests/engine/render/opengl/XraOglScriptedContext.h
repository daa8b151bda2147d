/*
 * Builds a render context whose OpenGL driver is played by a test's script. The constructor
 * publishes the script through g_script before it creates the GL context, then puts the render
 * context on top; the destructor takes them down in the opposite order and clears g_script last.
 * The script must therefore outlive the object, and a second live instance would replace the first
 * one's script.
 */
#pragma once

// A render context over the scripted driver, which answers through `script`
// while the context lives.
#include "engine/render/api/XraContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglDevice.h"
#include "tests/engine/render/opengl/EkScriptedGLDriver.h"

#include <memory>

class XraOglScriptedContext {
public:
    // Adds the commands every render context needs to the script's.
    explicit XraOglScriptedContext(SDriverScript& script)
    {
        script.entryPoints.insert({"glGenFramebuffers", "glBindFramebuffer", "glDeleteFramebuffers",
                                   "glGenVertexArrays", "glDeleteVertexArrays"});
        g_script = &script;
        // A failed create leaves m_context null, which operator bool reports; test it before using
        // operator->.
        if (!m_glContext.create(false, 0))
            return;
        SXraOglContextInitParams params;
        params.device = m_device;
        params.glContext = &m_glContext;
        params.keepOwnership = true;
        m_context.reset(CXraContext::Create(&params, 0));
    }
    ~XraOglScriptedContext()
    {
        if (m_context)
            m_context->DoneCurrent();
        // Goes before destroy(), because the render context was given a pointer to m_glContext.
        m_context.reset();
        m_glContext.destroy();
        m_device->release();
        g_script = nullptr;
    }
    XraOglScriptedContext(const XraOglScriptedContext&) = delete;
    XraOglScriptedContext& operator=(const XraOglScriptedContext&) = delete;

    explicit operator bool() const { return m_context != nullptr; }
    CXraContext* operator->() const { return m_context.get(); }
    CXraContext* get() const { return m_context.get(); }

private:
    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    CScriptedContext m_glContext;
    std::unique_ptr<CXraContext> m_context;
};
