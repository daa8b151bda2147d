#include "engine/render/opengl/EkOpenGLFunctions.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkOpenGLCapabilities.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLContextGroup.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kClearDepthIndex = kEkOpenGLTableASize - 2;
constexpr int kDepthRangeIndex = kEkOpenGLTableASize - 1;

// The desktop command behind a float stand-in, from the calling thread's group.
void* desktopEntry(int index)
{
    CEkOpenGLContextGroup* group = CEkOpenGLContext::currentContextGroup();
    SEkOpenGLSharedFunctions* shared = group ? group->sharedFunctions() : nullptr;
    return shared ? shared->tableA[index] : nullptr;
}

void GL_APIENTRY clearDepthf(GLfloat depth)
{
    // Does nothing when no context is current or the driver lacks the desktop command.
    if (auto clearDepth = reinterpret_cast<void (*)(double)>(desktopEntry(kClearDepthIndex)))
        clearDepth(double(depth));
}

void GL_APIENTRY depthRangef(GLfloat nearValue, GLfloat farValue)
{
    if (auto depthRange =
            reinterpret_cast<void (*)(double, double)>(desktopEntry(kDepthRangeIndex)))
        depthRange(double(nearValue), double(farValue));
}

void GL_APIENTRY getShaderPrecisionFormat(GLenum, GLenum, GLint* range, GLint* precision)
{
    // Reports zeros for every shader and precision type, so callers get defined values but no real
    // limits.
    range[0] = 0;
    range[1] = 0;
    *precision = 0;
}

GLboolean GL_APIENTRY isNonZero(GLuint id)
{
    // GL is not asked: 0 gives false and any other id true, even one that was never created.
    return id != 0 ? GL_TRUE : GL_FALSE;
}

void GL_APIENTRY releaseShaderCompiler() {}

struct SEkFallback {
    const char* name;
    void* function;
};

// What desktop contexts lacking these ES commands call instead.
const SEkFallback kDesktopFallbacks[] = {
    {"glClearDepthf", reinterpret_cast<void*>(&clearDepthf)},
    {"glDepthRangef", reinterpret_cast<void*>(&depthRangef)},
    {"glGetShaderPrecisionFormat", reinterpret_cast<void*>(&getShaderPrecisionFormat)},
    {"glIsProgram", reinterpret_cast<void*>(&isNonZero)},
    {"glIsShader", reinterpret_cast<void*>(&isNonZero)},
    {"glReleaseShaderCompiler", reinterpret_cast<void*>(&releaseShaderCompiler)},
};

int indexOf(const char* const* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0)
            return i;
    return -1;
}

bool sameGroupAsCurrent(const CEkOpenGLContext* context)
{
    CEkOpenGLContextGroup* current = CEkOpenGLContext::currentContextGroup();
    return context && current && context->group() == current;
}

// The mask, computed once by the first caller with its current context.
bool testMask(std::atomic<int32_t>& mask, int32_t (*compute)(CEkOpenGLContext&), int32_t bits)
{
    int32_t value = mask.load();
    // -1 marks a mask not computed yet. With no current context the answer is false and nothing is
    // stored, so a later call can still compute it.
    if (value == -1) {
        CEkOpenGLContext* current = CEkOpenGLContext::currentContext();
        if (!current)
            return false;
        value = compute(*current);
        mask.store(value);
    }
    return (value & bits) != 0;
}

} // namespace

SEkOpenGLSharedFunctions::SEkOpenGLSharedFunctions(CEkOpenGLContext* current)
{
    for (int i = 0; i < kEkOpenGLTableASize; ++i)
        tableA[i] = CEkOpenGLFunctions::resolve(*current, kEkOpenGLTableANames[i]);
    if (!current->isOpenGLES()) {
        for (const SEkFallback& fallback : kDesktopFallbacks) {
            // Every fallback name must be in table A, because indexOf returns -1 for an unknown
            // name and the result is used as an index unchecked. A command the driver does provide
            // keeps its own address.
            void*& slot = tableA[indexOf(kEkOpenGLTableANames, kEkOpenGLTableASize, fallback.name)];
            if (!slot)
                slot = fallback.function;
        }
    }
    for (int i = 0; i < kEkOpenGLTableBSize; ++i)
        tableB[i] = CEkOpenGLFunctions::resolve(*current, kEkOpenGLTableBNames[i]);
    mapBuffer = CEkOpenGLFunctions::resolve(*current, "glMapBuffer");
    getBufferSubData = CEkOpenGLFunctions::resolve(*current, "glGetBufferSubData");
    discardFramebuffer = CEkOpenGLFunctions::resolve(*current, "glDiscardFramebuffer");
}

// Compares strings one by one, up to 144 + 172 table names and then the three extras. Null means
// either an unknown name or a command that did not resolve.
void* SEkOpenGLSharedFunctions::entry(const char* name) const
{
    const int a = indexOf(kEkOpenGLTableANames, kEkOpenGLTableASize, name);
    if (a >= 0)
        return tableA[a];
    const int b = indexOf(kEkOpenGLTableBNames, kEkOpenGLTableBSize, name);
    if (b >= 0)
        return tableB[b];
    if (std::strcmp(name, "glMapBuffer") == 0)
        return mapBuffer;
    if (std::strcmp(name, "glGetBufferSubData") == 0)
        return getBufferSubData;
    if (std::strcmp(name, "glDiscardFramebuffer") == 0)
        return discardFramebuffer;
    return nullptr;
}

CEkOpenGLFunctions::CEkOpenGLFunctions(CEkOpenGLContext* context)
{
    // The group resolves its table with the thread's current context, not with `context`, so a
    // context of another group would fill it with the wrong addresses.
    if (!sameGroupAsCurrent(context)) {
        ekWarning("CEkOpenGLFunctions created with non-current context");
        return;
    }
    m_shared = context->group()->sharedFunctions();
}

bool CEkOpenGLFunctions::testFeatureBits(int32_t bits) const
{
    // An object left empty by its constructor answers false to every test.
    return m_shared && testMask(m_shared->featureMask, &EkComputeOpenGLFeatureMask, bits);
}

bool CEkOpenGLFunctions::testExtensionBits(int32_t bits) const
{
    return m_shared && testMask(m_shared->extensionMask, &EkComputeOpenGLExtensionMask, bits);
}

void* CEkOpenGLFunctions::resolve(const CEkOpenGLContext& current, const char* name)
{
    if (void* address = current.getProcAddress(name))
        return address;
    static const char* const kSuffixes[] = {"ARB", "OES", "EXT", "ANGLE", "NV"};
    char suffixed[512];
    // For glMapBuffer the order is glMapBuffer, glMapBufferARB, glMapBufferOES and so on; the
    // first address found wins.
    for (const char* suffix : kSuffixes) {
        const int length = std::snprintf(suffixed, sizeof(suffixed), "%s%s", name, suffix);
        // snprintf returns the length it wanted, so 512 or more means the name was cut off and
        // must not be looked up.
        if (length <= 0 || size_t(length) >= sizeof(suffixed))
            continue;
        if (void* address = current.getProcAddress(suffixed))
            return address;
    }
    return nullptr;
}
