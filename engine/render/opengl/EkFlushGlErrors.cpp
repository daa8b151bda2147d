/*
 * Empties the GL error queue into the log, through a given glGetError entry or the one of the
 * current context.
 */
#include "engine/render/opengl/EkFlushGlErrors.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"

namespace {

// A driver that reports errors forever must not hold the caller.
constexpr int kMaxFlushedErrors = 10;

} // namespace

void EkDrainGlErrors(const CEkGlEntry<PFNGLGETERRORPROC>& getError)
{
    if (!getError)
        return;
    // With three errors pending, the fourth read returns. With exactly ten, the queue is not read
    // an eleventh time, so the closing line is logged too.
    for (int i = 0; i < kMaxFlushedErrors; ++i) {
        const GLenum error = getError();
        if (error == GL_NO_ERROR)
            return;
        ekCritical("Flushed GL error 0x%x", error);
    }
    ekCritical("Two many GL errors!");
}

void EkFlushGlErrors()
{
    CEkOpenGLContext* context = CEkOpenGLContext::currentContext();
    if (!context)
        return;
    EkDrainGlErrors(context->functions()->entry<PFNGLGETERRORPROC>("glGetError"));
}
