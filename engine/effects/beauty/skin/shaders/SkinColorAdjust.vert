#version 450
// The full-screen pass of the skin re-toning. The block's constants leave
// here as flat outputs: a software rasteriser reads a flat input once per
// block of pixels, but a uniform once per pixel, which made the uniform
// reads a third of the pass.
// ek-shader: dialects 130 140 150 300es
#extension GL_GOOGLE_include_directive : require
#include "SkinColorExp2.glsl"

layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
// skinColor, gaussianScale.
layout(location = 1) flat out vec4 vSkinGaussian;
// rgbGamma, blackLight.
layout(location = 2) flat out vec4 vGammaLight;
// gaussianWeight, stepSquareWeight, stepCubeWeight, stepOffset.
layout(location = 3) flat out vec4 vWeight;
// The cubic of kExp2Fraction times stepScale.
layout(location = 4) flat out vec4 vStepExp2;
// contrast, skinGrey x contrast.
layout(location = 5) flat out vec2 vContrast;
// aheadMask.
layout(location = 6) flat out int vAheadMask;

// The constants of the tone, folded as far as the host can take them (see
// SkinColorAdjust.frag for the sums they enter).
layout(binding = 0, std140) uniform UniformBlock {
    vec3 skinColor;
    // The Gaussian's exponent per squared distance, in base 2:
    // -0.5 log2(e) / (iwRGB^2 + 1e-8).
    float gaussianScale;
    vec3 rgbGamma;
    float blackLight;
    // The weights of the Gaussian m and of the smooth step t of it, the
    // scale factor s and the smoothing f folded in: (1 - f) s, 3 f s, 2 f s.
    float gaussianWeight;
    float stepSquareWeight;
    float stepCubeWeight;
    // t = m stepScale - stepOffset: 1 / (stepUB - stepLB) and
    // stepLB / (stepUB - stepLB).
    float stepScale;
    float stepOffset;
    // 0.3 x the preset's enhance factor, and the skin colour's grey (luma)
    // times it.
    float contrast;
    float greyOffset;
    // Always 0 (see SkinColorAdjust.frag).
    int aheadMask;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vSkinGaussian = vec4(ubuf.skinColor, ubuf.gaussianScale);
    vGammaLight = vec4(ubuf.rgbGamma, ubuf.blackLight);
    vWeight =
        vec4(ubuf.gaussianWeight, ubuf.stepSquareWeight, ubuf.stepCubeWeight, ubuf.stepOffset);
    vStepExp2 = kExp2Fraction * ubuf.stepScale;
    vContrast = vec2(ubuf.contrast, ubuf.greyOffset);
    vAheadMask = ubuf.aheadMask;
    gl_Position = vec4(pos, 0.0, 1.0);
}
