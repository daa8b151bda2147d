#pragma once

#include <cstdint>
#include <vector>

enum EXraRenderTargetFlags : int32_t {
    // The pass is multisampled while its colour textures are single-sampled.
    XraRenderTargetMultisampledRenderToTexture = 1,
};

// What a pipeline expects of the targets it renders to.
struct SXraRenderTargetFormat {
    // One per colour attachment.
    std::vector<int32_t> colorFormats;
    int32_t depthFormat = -1;
    int32_t stencilFormat = -1;
    int32_t flags = 0;

    static SXraRenderTargetFormat Make(int32_t colorFormat, int32_t depthFormat,
                                       int32_t stencilFormat, int32_t flags)
    {
        return MakeFromList({colorFormat}, depthFormat, stencilFormat, flags);
    }
    static SXraRenderTargetFormat MakeFromList(const std::vector<int32_t>& colorFormats,
                                               int32_t depthFormat, int32_t stencilFormat,
                                               int32_t flags)
    {
        return {colorFormats, depthFormat, stencilFormat, flags};
    }
};
