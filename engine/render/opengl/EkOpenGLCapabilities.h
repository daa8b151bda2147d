#pragma once

#include <cstdint>

class CEkOpenGLContext;

// Bits of the extension mask: what the driver offers beyond the core it
// reports.
enum EEkOpenGLExtension : int32_t {
    EkGLExtRectangleTextures = 0x1,
    EkGLExtMipmapGeneration = 0x2,
    EkGLExtTextureCompression = 0x4,
    EkGLExtMirroredRepeat = 0x8,
    EkGLExtMultisampledFramebuffers = 0x10,
    EkGLExtTwoSidedStencil = 0x20,
    EkGLExtStencilWrap = 0x40,
    EkGLExtPackedDepthStencil = 0x80,
    EkGLExtFloatBuffers = 0x100,
    EkGLExtPixelBufferObjects = 0x200,
    EkGLExtFramebufferBlit = 0x400,
    EkGLExtBgraTextures = 0x800,
    EkGLExtS3tcCompression = 0x1000,
    EkGLExtEtc1Compression = 0x2000,
    EkGLExtPvrtcCompression = 0x4000,
    EkGLExtElementIndexUint = 0x8000,
    EkGLExtDepth24 = 0x10000,
    EkGLExtSrgbFramebuffers = 0x20000,
    EkGLExtBufferMapping = 0x40000,
    EkGLExtGeometryShaders = 0x80000,
    EkGLExtBufferRangeMapping = 0x100000,
    EkGLExtFramebufferDiscard = 0x200000,
    EkGLExtNorm16Formats = 0x400000,
    EkGLExtTextureSwizzle = 0x800000,
    EkGLExtStandardDerivatives = 0x1000000,
};

// Bits of the feature mask: core functionality the context provides.
enum EEkOpenGLFeature : int32_t {
    EkGLFeatureMultitexture = 0x1,
    EkGLFeatureShaders = 0x2,
    // Three bits that no check of their own decides: set on every desktop
    // 2.0 or later and every ES context.
    EkGLFeatureCore2Bit4 = 0x4,
    EkGLFeatureFramebufferObjects = 0x8,
    EkGLFeatureBlendColor = 0x10,
    EkGLFeatureCore2Bit20 = 0x20,
    EkGLFeatureBlendEquationSeparate = 0x40,
    EkGLFeatureBlendFuncSeparate = 0x80,
    EkGLFeatureBlendSubtract = 0x100,
    EkGLFeatureCompressedTextures = 0x200,
    EkGLFeatureMultisample = 0x400,
    EkGLFeatureCore2Bit800 = 0x800,
    EkGLFeatureNpotTextures = 0x1000,
    EkGLFeatureNpotTextureRepeat = 0x2000,
    EkGLFeatureRgTextureFormats = 0x8000,
    EkGLFeatureMultipleRenderTargets = 0x10000,
    EkGLFeatureBlendEquationAdvanced = 0x20000,
};

// Both masks of the context current on the calling thread.
int32_t EkComputeOpenGLExtensionMask(CEkOpenGLContext& current);
int32_t EkComputeOpenGLFeatureMask(CEkOpenGLContext& current);

// (major, minor) of `context` is at least (major, minor).
bool EkOpenGLVersionAtLeast(const CEkOpenGLContext& context, int32_t major, int32_t minor);
