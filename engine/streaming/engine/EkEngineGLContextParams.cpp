/*
 * Pairs the creation of render-context parameters with the deleter that gives back the device
 * reference and the GL context.
 */
#include "engine/streaming/engine/EkEngineGLContextParams.h"

#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"

void SEkGLContextParamsDeleter::operator()(SXraOglContextInitParams* params) const
{
    // The GL context goes while the device reference is still held.
    delete params->glContext;
    if (params->device)
        params->device->release();
    delete params;
}

EkGLContextParamsPtr EkMakeGLContextParams(CXraDevice* device, CEkOpenGLContext* context)
{
    EkGLContextParamsPtr params(new SXraOglContextInitParams);
    // Balanced by the deleter's release; the device must not be null.
    device->addRef();
    params->device = device;
    params->glContext = context;
    return params;
}
