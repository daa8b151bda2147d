#version 450
// The first halving of both cheeks' squares (see GetSkinColor.frag). The
// block's texel maps leave here as flat outputs, which a software
// rasteriser reads once per block of pixels rather than once per pixel.
// ek-shader: dialects 130 140 150 300es
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) flat out vec4 vFirstTexelMap;
layout(location = 2) flat out vec4 vSecondTexelMap;
layout(location = 3) flat out float vSquareSide;

layout(binding = 0, std140) uniform UniformBlock {
    // Where a square's texel (column x, row y) samples the input:
    // (x, y) * (texelMap.y, texelMap.w) + (texelMap.x, texelMap.z).
    vec4 firstTexelMap;
    vec4 secondTexelMap;
    float squareSide;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vFirstTexelMap = ubuf.firstTexelMap;
    vSecondTexelMap = ubuf.secondTexelMap;
    vSquareSide = ubuf.squareSide;
    gl_Position = vec4(pos, 0.0, 1.0);
}
