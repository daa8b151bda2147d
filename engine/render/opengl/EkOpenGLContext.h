#pragma once

#include "engine/core/kernel/EkObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

class CEkOpenGLContextGroup;
class CEkOpenGLFunctions;
class CEkPlatformOpenGLContext;

// The engine's own OpenGL context, independent of the toolkit's widgets. It
// belongs to the thread that creates it, joins the share group of its share
// context (or starts a group of its own) and is made current per thread.
class CEkOpenGLContext : public CEkObject {
public:
    // With `threadCheck`, makeCurrent is refused on any other thread.
    explicit CEkOpenGLContext(bool threadCheck);
    ~CEkOpenGLContext() override;

    // Takes effect at the next create; the share context must be created first.
    void setShareContext(CEkOpenGLContext* context) { m_shareContext = context; }
    CEkOpenGLContext* shareContext() const { return m_shareContext; }
    // `profileFlags` holds EEkOpenGLProfileFlag bits. In wrap mode the context
    // adopts the one current on the calling thread.
    bool create(bool wrap, int32_t profileFlags);
    void destroy();

    bool makeCurrent();
    void doneCurrent();
    // The calling thread's current engine context (null once the process has
    // begun its static destruction) and its group.
    static CEkOpenGLContext* currentContext();
    static CEkOpenGLContextGroup* currentContextGroup();

    CEkOpenGLContextGroup* group() const { return m_group; }
    // Made on first call; this context's group must be the calling thread's.
    CEkOpenGLFunctions* functions();
    CEkPlatformOpenGLContext* platformContext() const { return m_platform.get(); }
    void* getProcAddress(const char* name) const;
    // Filled on first use from the context current on the calling thread.
    bool hasExtension(const char* name);

    bool isValid() const;
    bool isOpenGLES() const;
    bool isCoreProfile() const;
    int32_t majorVersion() const;
    int32_t minorVersion() const;

    // The toolkit's global share context, when it has one on EGL, becomes the
    // native context to share with at the next create (its display becomes
    // the process's display); elsewhere a warning and no sharing.
    void adoptGlobalShareContext();
    // A native context to share with at the next create, used once.
    void setNativeShareHandle(void* handle) { m_pendingNativeShareHandle = handle; }
    void* takeNativeShareHandle();

    // "4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 ..."; true only when both
    // numbers were read. Out values are written only for numbers read.
    static bool parseOpenGLVersion(const char* version, int32_t* major, int32_t* minor);

protected:
    // The window-system context; tests script one of their own.
    virtual CEkPlatformOpenGLContext* createPlatformContext(bool wrap, int32_t profileFlags);

private:
    void loadExtensions();

    CEkOpenGLContext* m_shareContext = nullptr;
    CEkOpenGLContextGroup* m_group = nullptr;
    std::unique_ptr<CEkPlatformOpenGLContext> m_platform;
    std::unique_ptr<CEkOpenGLFunctions> m_functions;
    std::unique_ptr<std::unordered_set<std::string>> m_extensions;
    bool m_threadCheck;
    void* m_pendingNativeShareHandle = nullptr;
};
