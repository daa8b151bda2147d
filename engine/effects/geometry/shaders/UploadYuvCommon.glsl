// The body of the YUV upload stages. The including stage defines
// SEMI_PLANAR (Y and an interleaved chroma pair texture, its pairs in red
// and green, or in red and alpha with PAIRS_IN_ALPHA; otherwise Y, U and V
// textures), TEN_BIT (samples scaled by the block's factor and offset) and
// WITH_HDR (the HDR block at binding 1 and the transfer instead of the gain).

layout(location = 0) in vec2 vTexCoordY;
#ifdef SEMI_PLANAR
layout(location = 1) in vec2 vTexCoordUV;
#else
layout(location = 1) in vec2 vTexCoordU;
layout(location = 2) in vec2 vTexCoordV;
#endif
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 yuvOffset;
    mat3 matYuvToRgb;
#ifndef WITH_HDR
    float rgbGain;
#endif
#ifdef TEN_BIT
    float scaleFactor;
    float scaleOffset;
#endif
} ubuf;

#ifdef WITH_HDR
#include "HdrTransfers.glsl"
layout(binding = 1, std140) uniform UniformBlock1 {
    int transferFunc;
    float masteringMaxLuminance;
    float contentMaxLuminance;
    float displayMaxLuminance;
    int enableTonemap;
} uhdrbuf;
#define FIRST_TEXTURE 2
#else
#define FIRST_TEXTURE 1
#endif

layout(binding = FIRST_TEXTURE) uniform sampler2D texSamplerY;
#ifdef SEMI_PLANAR
layout(binding = FIRST_TEXTURE + 1) uniform sampler2D texSamplerUV;
#else
layout(binding = FIRST_TEXTURE + 1) uniform sampler2D texSamplerU;
layout(binding = FIRST_TEXTURE + 2) uniform sampler2D texSamplerV;
#endif

void main()
{
#ifdef SEMI_PLANAR
#ifdef PAIRS_IN_ALPHA
    vec3 yuv = vec3(texture(texSamplerY, vTexCoordY).r, texture(texSamplerUV, vTexCoordUV).ra);
#else
    vec3 yuv = vec3(texture(texSamplerY, vTexCoordY).r, texture(texSamplerUV, vTexCoordUV).rg);
#endif
#else
    vec3 yuv = vec3(texture(texSamplerY, vTexCoordY).r, texture(texSamplerU, vTexCoordU).r,
                    texture(texSamplerV, vTexCoordV).r);
#endif
#ifdef TEN_BIT
    yuv = yuv * ubuf.scaleFactor - ubuf.scaleOffset;
#endif
    vec3 rgb = ubuf.matYuvToRgb * (yuv - ubuf.yuvOffset);
#ifdef WITH_HDR
    rgb = hdrTransfer(rgb, uhdrbuf.transferFunc, uhdrbuf.masteringMaxLuminance,
                      uhdrbuf.displayMaxLuminance, uhdrbuf.enableTonemap != 0);
#else
    rgb *= ubuf.rgbGain;
#endif
    fragColor = vec4(rgb, 1.0);
}
