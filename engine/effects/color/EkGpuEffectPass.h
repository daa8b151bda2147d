#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CEkCommonGpuPrograms;
class CXraTexture;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// One draw of a built-in GPU effect into a texture, committed on its own.
struct SEkGpuEffectPass {
    CXraGraphicsPipelineState* pipeline = nullptr;
    std::vector<SXraShaderResourceBinding> bindings;
    CXraBuffer* vertices = nullptr;
    // With indices the count is of indices, else of strip vertices.
    CXraBuffer* indices = nullptr;
    bool index32 = false; // 32-bit indices, else 16-bit
    int32_t count = 4;
    // With indices and a positive value, drawn in draws of at most this many.
    int32_t indicesPerDraw = 0;
    // With `indicesPerDraw` and a positive value, each draw binds the
    // vertices this many bytes further on and reads the indices from index 0,
    // so that 16-bit indices can address any number of vertices.
    int32_t vertexBytesPerDraw = 0;
    CXraTexture* target = nullptr;
    // Textures of `target`'s size the same draw writes beside it, from
    // fragment output 1 on, for a program of as many targets.
    std::vector<CXraTexture*> moreTargets;
    // Replaces `target` when set: a multisample buffer resolving into a
    // texture, or a texture drawn with the target flags.
    const SXraColorAttachment* attachment = nullptr;
    int32_t targetFlags = 0;
    // The viewport from the origin.
    int32_t width = 0;
    int32_t height = 0;
    int32_t loadAction = XraLoadDefault;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const SXraScissorRect* scissor = nullptr;
    // Its mip levels are made in a blit pass ahead of the draw.
    CXraTexture* mipmapped = nullptr;
};

// EkOk once the pass is committed; EkErrNullPointer for a missing pipeline,
// vertices or target; EkErrNoRenderContext without a current context;
// EkErrGpuResource when the render target or bindings cannot be made and
// EkErrUnexpected when no command buffer can be begun (nothing drawn).
EkResult EkRunGpuEffectPass(const SEkGpuEffectPass& pass);

// The variant (0 RGBA8, 1 RGBA16F) a frame is drawn with, by its pixel format.
int32_t EkGpuEffectVariant(IEkVideoFrame* frame);
// The common programs' variant that targets the same format, without blending.
inline int32_t EkCommonProgramVariant(int32_t variant)
{
    return variant == 1 ? 2 : 0;
}

// Whether the texture's row 0 is its bottom row (every texture the OpenGL
// device renders into; host uploads are top-down).
bool EkIsBottomUp(CXraTexture* texture);

// The shared full-screen quad of 16-byte vertices that shows `source`
// upright: flipped when it is bottom-up. Null when the copy program of the
// variant cannot be built.
CXraBuffer* EkStandardQuad(CEkCommonGpuPrograms* programs, int32_t variant, CXraTexture* source);

// Writes four 24-byte vertices (screen corner, first and second texture
// coordinate), each coordinate pair upright for its own texture's
// orientation, into `vertices` at offset 0.
void EkWriteTwoCoordinateQuad(CXraBuffer* vertices, bool firstBottomUp, bool secondBottomUp);
// The same for up to four textures: each vertex holds the screen corner, then
// one coordinate pair per texture in the order given.
constexpr size_t kEkQuadMaxTextures = 4;
void EkWriteMultiCoordinateQuad(CXraBuffer* vertices, std::initializer_list<bool> bottomUps);

// A counted sampler of the current context's cache: no mipmaps unless
// `mipmapFilter`, the same wrap in every direction. Null without a context.
CXraRef<CXraSampler> EkEffectSampler(uint32_t slot, int32_t filter, int32_t wrap,
                                     int32_t mipmapFilter = XraMipmapNone);

// The fallback of an effect that cannot draw: logs `why` with the effect's
// name at the critical level, copies the first input into the output so a
// frame is always produced, and answers EkErrUnexpected.
EkResult EkCopyInputAfterFailure(const char* why, const char* effectName, IEkVideoFrame* input,
                                 IEkVideoFrame* output, IEkVideoEffectResourceManager* manager);

// Fills samplers[i] with the sampler of slot i, `filter` and clamped to the
// edge, for each i below `count`. False when one cannot be made.
bool EkMakeSlotSamplers(CXraRef<CXraSampler>* samplers, uint32_t count, int32_t filter);
