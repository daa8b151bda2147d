#pragma once

// A render context over a real engine GL context of a chosen profile, current
// on the calling thread. A hook may change its share group's function table
// first: XraOglRecordCalls wraps chosen commands, so that each call is
// written to the log as text ("glPixelStorei 0xcf5 4") and then made on the
// real driver.
#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglDevice.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The calls the wrapped commands saw, in order; shared by every recording
// context of the process.
class XraOglCallLog {
public:
    static void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex());
        calls().push_back(call);
    }
    static std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex());
        std::vector<std::string> taken;
        taken.swap(calls());
        return taken;
    }
    // How many taken calls start with `prefix`.
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> v;
        return v;
    }
};

// Wraps the recorded commands in `functions`, the table of a current context.
void XraOglRecordCalls(SEkOpenGLSharedFunctions& functions);

using XraOglTableHook = void (*)(SEkOpenGLSharedFunctions& functions);

class XraOglTestContext {
public:
    // `share` puts the engine GL context into the group of another one.
    explicit XraOglTestContext(int32_t profileFlags, XraOglTableHook hook = nullptr,
                               CEkOpenGLContext* share = nullptr)
        : m_glContext(true)
    {
        m_glContext.setShareContext(share);
        if (!m_glContext.create(false, profileFlags) || !m_glContext.makeCurrent())
            return;
        if (hook)
            hook(*m_glContext.functions()->shared());
        SXraOglContextInitParams params;
        params.device = m_device;
        params.glContext = &m_glContext;
        params.keepOwnership = true;
        m_context.reset(static_cast<CXraOglContext*>(CXraContext::Create(&params, 0)));
        if (m_context && !m_context->MakeCurrent())
            m_context.reset();
        XraOglCallLog::Take();
    }
    ~XraOglTestContext()
    {
        if (m_context)
            m_context->DoneCurrent();
        m_context.reset();
        m_glContext.destroy();
        m_device->release();
    }
    XraOglTestContext(const XraOglTestContext&) = delete;
    XraOglTestContext& operator=(const XraOglTestContext&) = delete;

    explicit operator bool() const { return m_context != nullptr; }
    CXraOglContext* operator->() const { return m_context.get(); }
    CXraOglContext* get() const { return m_context.get(); }
    CEkOpenGLContext& glContext() { return m_glContext; }
    // A command of the context's table by name, to call GL directly.
    template <typename Function>
    CEkGlEntry<Function> gl(const char* name)
    {
        return m_glContext.functions()->entry<Function>(name);
    }

private:
    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    CEkOpenGLContext m_glContext;
    std::unique_ptr<CXraOglContext> m_context;
};

// The profiles every test of the back end runs on in this process; ES 2.0
// needs a process of its own (a Mesa override read once per process).
struct SXraOglProfile {
    const char* name;
    int32_t flags;
};
constexpr SXraOglProfile kXraOglProfiles[] = {
    {"core 4.5", EkOpenGLCoreProfile},
    {"compatibility 4.5", 0},
    {"ES 3.2", EkOpenGLES2Profile},
};
