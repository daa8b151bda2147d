#version 450
// The full-screen pass of the skin re-toning. The block's constants leave
// here as flat outputs: a software rasteriser reads a flat input once per
// block of pixels, but a uniform once per pixel, which made the uniform
// reads a third of the pass.
// ek-shader: dialects 130 140 150 300es
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
// skinColor, scaleFactor.
layout(location = 1) flat out vec4 vSkinScale;
// rgbGamma, contrast.
layout(location = 2) flat out vec4 vGammaContrast;
// gaussianScale, stepLB, stepScale, ifSmooth.
layout(location = 3) flat out vec4 vMask;
// blackLight, skinGrey.
layout(location = 4) flat out vec2 vLightGrey;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 skinColor;
    float scaleFactor;
    vec3 rgbGamma;
    // 0.3 x the preset's enhance factor.
    float contrast;
    // The Gaussian's exponent per squared distance, in base 2:
    // -0.5 log2(e) / (iwRGB^2 + 1e-8).
    float gaussianScale;
    float stepLB;
    // 1 / (stepUB - stepLB).
    float stepScale;
    float ifSmooth;
    // Always 0: the tone is the gamma's alone, never its product with the colour.
    float lightGamma;
    float blackLight;
    // The skin colour's grey (luma).
    float skinGrey;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vSkinScale = vec4(ubuf.skinColor, ubuf.scaleFactor);
    vGammaContrast = vec4(ubuf.rgbGamma, ubuf.contrast);
    vMask = vec4(ubuf.gaussianScale, ubuf.stepLB, ubuf.stepScale, ubuf.ifSmooth);
    vLightGrey = vec2(ubuf.blackLight, ubuf.skinGrey);
    gl_Position = vec4(pos, 0.0, 1.0);
}
