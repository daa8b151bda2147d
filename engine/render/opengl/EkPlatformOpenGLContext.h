#pragma once

#include <cstdint>

class CEkOpenGLContext;

// Creation profile flags of an engine context.
enum EEkOpenGLProfileFlag : int32_t {
    EkOpenGLCoreProfile = 0x1,
    EkOpenGLES2Profile = 0x2,
};

// The window-system side of an engine context: it creates (or, in wrap mode,
// adopts) one native context, binds it to the calling thread and resolves
// entry points. Every failure is logged by the implementation.
class CEkPlatformOpenGLContext {
public:
    CEkPlatformOpenGLContext(CEkOpenGLContext* owner, bool wrap) : m_owner(owner), m_wrap(wrap) {}
    CEkPlatformOpenGLContext(const CEkPlatformOpenGLContext&) = delete;
    CEkPlatformOpenGLContext& operator=(const CEkPlatformOpenGLContext&) = delete;
    virtual ~CEkPlatformOpenGLContext() = default;

    virtual void initialize() {}
    virtual bool isOpenGLES() const = 0;
    virtual bool makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    virtual bool isValid() const { return true; }
    virtual void* getProcAddress(const char* name) const = 0;

    CEkOpenGLContext* owner() const { return m_owner; }
    bool isWrapped() const { return m_wrap; }
    int32_t majorVersion() const { return m_majorVersion; }
    int32_t minorVersion() const { return m_minorVersion; }
    bool isCoreProfile() const { return m_coreProfile; }

protected:
    CEkOpenGLContext* m_owner;
    bool m_wrap;
    int32_t m_majorVersion = 0;
    int32_t m_minorVersion = 0;
    bool m_coreProfile = false;
};
