#pragma once

#include <memory>

class CEkOpenGLContext;
class CXraDevice;
struct SXraOglContextInitParams;

// Render-context parameters that own what they carry: one reference to the
// render device and the engine GL context until a render context takes it.
// Deleting the record deletes the context it still holds.
struct SEkGLContextParamsDeleter {
    void operator()(SXraOglContextInitParams* params) const;
};
using EkGLContextParamsPtr = std::unique_ptr<SXraOglContextInitParams, SEkGLContextParamsDeleter>;

// Adds a device reference; takes the context.
EkGLContextParamsPtr EkMakeGLContextParams(CXraDevice* device, CEkOpenGLContext* context);
