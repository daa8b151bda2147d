// One run of a program build through the process-wide program-binary cache,
// in a process of its own so that the caller sets the cache folders and
// Mesa's settings: prints whether the context offers program binaries, then
// "loaded" when the binary came from the cache or "compiled" when the program
// was built from source (and then saved), and "linked" when it links.
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraProgramBinaryCache.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/opengl/XraRawGLProgram.h"

#include <cstdio>
#include <memory>

int main()
{
    SXraOglContextInitParams params;
    params.device = CXraDevice::Create(XraDeviceOpenGL);
    std::unique_ptr<CXraOglContext> context(
        static_cast<CXraOglContext*>(CXraContext::Create(&params, 0)));
    if (!context || !context->MakeCurrent())
        return 2;
    XraRawGLProgram gl(*context->GetGLContext());
    const CEkByteArray vertex = XraRawGLProgram::vertexSource(0);
    const CEkByteArray fragment = XraRawGLProgram::fragmentSource();
    const CEkByteArray key = XraComputeProgramKey({vertex, fragment});
    const bool binaries = (context->GetCapabilityWordB() >> 5) & 1;
    std::printf("binaries=%d\n", binaries ? 1 : 0);

    CXraProgramBinaryCache& cache = CXraProgramBinaryCache::Instance();
    const GLuint program = gl.createProgram();
    if (cache.Load(*context, key, program)) {
        std::printf("loaded\n");
    }
    else {
        std::printf("compiled\n");
        gl.compileAndLink(program, vertex, fragment);
        // Saved whatever the context says: without binary formats the
        // driver reports no binary and the cache must write nothing.
        cache.Save(*context, key, program);
    }
    std::printf(gl.linkStatus(program) == GL_TRUE ? "linked\n" : "unlinked\n");
    gl.deleteProgram(program);
    context->DoneCurrent();
    context.reset();
    params.device->release();
    return 0;
}
