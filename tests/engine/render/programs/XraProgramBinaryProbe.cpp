// One run of the engine's program build for the packed quad shaders, in a
// process of its own so that the caller sets the cache folders and Mesa's
// settings: prints whether the context offers program binaries, then
// "loaded" when the program came from the binary cache (no shader was
// compiled) or "compiled" when it was built from source (and then saved),
// and "linked" when the pipeline is valid.
#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"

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
    const bool binaries = context->HasCapabilityB(5);
    std::printf("binaries=%d\n", binaries ? 1 : 0);
    {
        auto pipeline = XraTestQuadPipeline(context.get());
        const CXraOglProgramCache& programs = context->GetProgramCache();
        const bool compiled = programs.GetShaderObjectCount(XraStageVertex) +
                                  programs.GetShaderObjectCount(XraStageFragment) >
                              0;
        std::printf(compiled ? "compiled\n" : "loaded\n");
        std::printf(pipeline->IsValid() ? "linked\n" : "unlinked\n");
    }
    context->DoneCurrent();
    context.reset();
    params.device->release();
    return 0;
}
