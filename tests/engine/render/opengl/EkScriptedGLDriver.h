#pragma once

// A scripted driver for what llvmpipe cannot show: a platform context whose
// entry points are recording stubs answering the vendor, renderer, version
// and extensions a test chooses. Commands without a stub of their own do
// nothing.
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"

#include <GLES3/gl3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// What a scripted driver answers; its stubs read and record through it.
struct SDriverScript {
    bool es = false;
    int32_t major = 2;
    int32_t minor = 1;
    std::string vendor = "Scripted";
    std::string renderer = "Scripted renderer";
    std::string extensions;
    // Names getProcAddress knows; every name asked is counted.
    std::set<std::string> entryPoints;
    std::map<std::string, int> lookups;
    std::vector<double> clearedDepths;
    // Integer queries answer 16 unless listed here.
    std::map<GLenum, GLint> integers;
    // The last pixel written by glTexSubImage2D.
    std::vector<unsigned char> subImagePixel;
    // makeCurrent fails while set, as with a lost context.
    bool refuseMakeCurrent = false;
};

inline SDriverScript* g_script = nullptr;

inline const GLubyte* GL_APIENTRY stubGetString(GLenum name)
{
    const std::string* text = name == GL_VENDOR       ? &g_script->vendor
                              : name == GL_RENDERER   ? &g_script->renderer
                              : name == GL_EXTENSIONS ? &g_script->extensions
                                                      : nullptr;
    return text ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
}

inline void GL_APIENTRY stubClearDepth(double depth)
{
    g_script->clearedDepths.push_back(depth);
}

inline void GL_APIENTRY stubAnything() {}

inline void GL_APIENTRY stubGetIntegerv(GLenum name, GLint* value)
{
    const auto listed = g_script->integers.find(name);
    *value = listed != g_script->integers.end() ? listed->second : 16;
}

inline void GL_APIENTRY stubGenObjects(GLsizei count, GLuint* ids)
{
    for (GLsizei i = 0; i < count; ++i)
        ids[i] = GLuint(i + 1);
}

inline GLenum GL_APIENTRY stubGetError()
{
    return GL_NO_ERROR;
}

inline void GL_APIENTRY stubTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum,
                                          GLenum, const void* pixels)
{
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    g_script->subImagePixel.assign(bytes, bytes + 4);
}

// Entry points every scripted driver has, whatever else it lists.
inline void* scriptedQueryEntry(const std::string& name)
{
    if (name == "glGetString")
        return reinterpret_cast<void*>(&stubGetString);
    if (name == "glGetIntegerv")
        return reinterpret_cast<void*>(&stubGetIntegerv);
    if (name == "glGetError")
        return reinterpret_cast<void*>(&stubGetError);
    return nullptr;
}

class CScriptedPlatform : public CEkPlatformOpenGLContext {
public:
    explicit CScriptedPlatform(CEkOpenGLContext* owner) : CEkPlatformOpenGLContext(owner, false)
    {
        m_majorVersion = g_script->major;
        m_minorVersion = g_script->minor;
    }
    bool isOpenGLES() const override { return g_script->es; }
    bool makeCurrent() override { return !g_script->refuseMakeCurrent; }
    void doneCurrent() override {}
    void* getProcAddress(const char* name) const override
    {
        ++g_script->lookups[name];
        const std::string text(name);
        if (void* query = scriptedQueryEntry(text))
            return query;
        if (!g_script->entryPoints.count(text))
            return nullptr;
        if (text == "glGenFramebuffers" || text == "glGenTextures" || text == "glGenVertexArrays")
            return reinterpret_cast<void*>(&stubGenObjects);
        if (text == "glTexSubImage2D")
            return reinterpret_cast<void*>(&stubTexSubImage2D);
        if (text == "glClearDepth" && g_script->entryPoints.count(text))
            return reinterpret_cast<void*>(&stubClearDepth);
        return g_script->entryPoints.count(text) ? reinterpret_cast<void*>(&stubAnything) : nullptr;
    }
};

class CScriptedContext : public CEkOpenGLContext {
public:
    CScriptedContext() : CEkOpenGLContext(true) {}

protected:
    CEkPlatformOpenGLContext* createPlatformContext(bool, int32_t) override
    {
        return new CScriptedPlatform(this);
    }
};
