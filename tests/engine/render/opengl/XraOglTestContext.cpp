/*
 * Records chosen GL commands as text while still running them on the driver. XraOglRecordCalls
 * looks up each command in the share group's function table, saves the pointer found there in
 * g_real and puts a wrapper in its place. From then on a call through that table enters the
 * wrapper, which adds a line to XraOglCallLog and forwards the unchanged arguments to the saved
 * pointer. The log text is what tests compare, so changing a format string changes their expected
 * results.
 */
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include "engine/render/opengl/EkOpenGLFunctionNames.h"
#include "engine/render/opengl/XraOglGL.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The real entry points behind the wrappers; the same for every context of
// the process's one EGL driver.
struct SRealFunctions {
    // A field stays null until wrap finds its command. A wrapper gets into a table only after its
    // field is filled, so it does not forward through null.
    PFNGLPIXELSTOREIPROC pixelStorei = nullptr;
    PFNGLVIEWPORTPROC viewport = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
    PFNGLENABLEPROC enable = nullptr;
    PFNGLDISABLEPROC disable = nullptr;
    PFNGLSCISSORPROC scissor = nullptr;
    PFNGLDRAWBUFFERSPROC drawBuffers = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
    PFNGLTEXSUBIMAGE2DPROC texSubImage2D = nullptr;
    PFNGLREADPIXELSPROC readPixels = nullptr;
    PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLFINISHPROC finish = nullptr;
    PFNGLMEMORYBARRIERPROC memoryBarrier = nullptr;
    PFNGLCLEARPROC clear = nullptr;
    PFNGLTEXPARAMETERIPROC texParameteri = nullptr;
};
SRealFunctions g_real;

// The arguments pass through C varargs, so each format must match their types exactly. Text beyond
// 159 characters is cut by snprintf.
template <typename... Args>
void record(const char* format, Args... args)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, args...);
    XraOglCallLog::Add(text);
}

// Like the other wrappers, it needs the exact signature and GL_APIENTRY calling convention of the
// command, since callers reach it through the driver's function pointer type. The call is logged
// first, then forwarded.
void GL_APIENTRY pixelStorei(GLenum name, GLint value)
{
    record("glPixelStorei 0x%x %d", name, value);
    g_real.pixelStorei(name, value);
}

void GL_APIENTRY viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("glViewport %d %d %d %d", x, y, width, height);
    g_real.viewport(x, y, width, height);
}

void GL_APIENTRY blendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d)
{
    record("glBlendFuncSeparate 0x%x 0x%x 0x%x 0x%x", a, b, c, d);
    g_real.blendFuncSeparate(a, b, c, d);
}

void GL_APIENTRY enable(GLenum capability)
{
    record("glEnable 0x%x", capability);
    g_real.enable(capability);
}

void GL_APIENTRY disable(GLenum capability)
{
    record("glDisable 0x%x", capability);
    g_real.disable(capability);
}

void GL_APIENTRY scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record("glScissor %d %d %d %d", x, y, width, height);
    g_real.scissor(x, y, width, height);
}

void GL_APIENTRY drawBuffers(GLsizei count, const GLenum* buffers)
{
    // Only the count is logged, so the text does not tell which attachments were selected.
    record("glDrawBuffers %d", count);
    g_real.drawBuffers(count, buffers);
}

void GL_APIENTRY activeTexture(GLenum unit)
{
    record("glActiveTexture 0x%x", unit);
    g_real.activeTexture(unit);
}

void GL_APIENTRY texSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                               GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    // Format, type and pixels are left out. A 4x2 upload at x 1, y 0 into level 0 of a 2D texture
    // reads "glTexSubImage2D 0xde1 0 1 0 4 2".
    record("glTexSubImage2D 0x%x %d %d %d %d %d", target, level, x, y, width, height);
    g_real.texSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void GL_APIENTRY readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, void* pixels)
{
    record("glReadPixels %d %d %d %d", x, y, width, height);
    g_real.readPixels(x, y, width, height, format, type, pixels);
}

void GL_APIENTRY bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    // GLintptr and GLsizeiptr differ in underlying type between platforms; the casts make them
    // match %ld.
    record("glBufferSubData 0x%x %ld %ld", target, long(offset), long(size));
    g_real.bufferSubData(target, offset, size, data);
}

void GL_APIENTRY bindBuffer(GLenum target, GLuint name)
{
    record("glBindBuffer 0x%x %u", target, name);
    g_real.bindBuffer(target, name);
}

void GL_APIENTRY finish()
{
    record("glFinish");
    g_real.finish();
}

void GL_APIENTRY memoryBarrier(GLbitfield bits)
{
    record("glMemoryBarrier 0x%x", bits);
    g_real.memoryBarrier(bits);
}

void GL_APIENTRY clear(GLbitfield mask)
{
    record("glClear 0x%x", mask);
    g_real.clear(mask);
}

void GL_APIENTRY texParameteri(GLenum target, GLenum name, GLint value)
{
    // The target is not logged, and the value is in hex because it is often an enum: setting the
    // minifying filter to GL_NEAREST reads "glTexParameteri 0x2801 0x2600".
    record("glTexParameteri 0x%x 0x%x", name, value);
    g_real.texParameteri(target, name, value);
}

// Searches both name lists in turn. A name's index is also its index in the matching pointer
// table, so the returned address can be read and overwritten in place. Null means that neither
// list has the name.
void** slotOf(SEkOpenGLSharedFunctions& functions, const char* name)
{
    for (int i = 0; i < kEkOpenGLTableASize; ++i)
        if (std::strcmp(kEkOpenGLTableANames[i], name) == 0)
            return &functions.tableA[i];
    for (int i = 0; i < kEkOpenGLTableBSize; ++i)
        if (std::strcmp(kEkOpenGLTableBNames[i], name) == 0)
            return &functions.tableB[i];
    return nullptr;
}

// Function is deduced from both `real` and `wrapper`, so a wrapper whose signature differs from
// the saved pointer's type does not compile.
template <typename Function>
void wrap(SEkOpenGLSharedFunctions& functions, const char* name, Function& real, Function wrapper)
{
    void** slot = slotOf(functions, name);
    // Skips a name in neither table, a command with no pointer loaded, and a slot that is already
    // wrapped. The last case arises when a second context joins a group whose table was hooked
    // before: saving the wrapper as the real function would make it call itself without end.
    if (!slot || !*slot || *slot == reinterpret_cast<void*>(wrapper))
        return;
    real = reinterpret_cast<Function>(*slot);
    *slot = reinterpret_cast<void*>(wrapper);
}

} // namespace

// Recording another command takes a field in SRealFunctions, a wrapper and a line here. The string
// must equal the table's name exactly, as a name that is not found is skipped silently and its
// calls never reach the log.
void XraOglRecordCalls(SEkOpenGLSharedFunctions& functions)
{
    wrap(functions, "glPixelStorei", g_real.pixelStorei, &pixelStorei);
    wrap(functions, "glViewport", g_real.viewport, &viewport);
    wrap(functions, "glBlendFuncSeparate", g_real.blendFuncSeparate, &blendFuncSeparate);
    wrap(functions, "glEnable", g_real.enable, &enable);
    wrap(functions, "glDisable", g_real.disable, &disable);
    wrap(functions, "glScissor", g_real.scissor, &scissor);
    wrap(functions, "glDrawBuffers", g_real.drawBuffers, &drawBuffers);
    wrap(functions, "glActiveTexture", g_real.activeTexture, &activeTexture);
    wrap(functions, "glTexSubImage2D", g_real.texSubImage2D, &texSubImage2D);
    wrap(functions, "glReadPixels", g_real.readPixels, &readPixels);
    wrap(functions, "glBufferSubData", g_real.bufferSubData, &bufferSubData);
    wrap(functions, "glBindBuffer", g_real.bindBuffer, &bindBuffer);
    wrap(functions, "glFinish", g_real.finish, &finish);
    wrap(functions, "glMemoryBarrier", g_real.memoryBarrier, &memoryBarrier);
    wrap(functions, "glClear", g_real.clear, &clear);
    wrap(functions, "glTexParameteri", g_real.texParameteri, &texParameteri);
}
