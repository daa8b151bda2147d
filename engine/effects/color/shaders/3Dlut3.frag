#version 450
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
// A 3D table as an image of quads x quads square tiles, one per blue level,
// each with red across and green down.
layout(binding = 0, std140) uniform UniformBlock {
    float lutOriginIsTopLeft;
    float intensity;
    float resolution;
    float quads;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D lutSampler;

vec3 tileSample(float tile, vec2 rg)
{
    float q = ubuf.quads;
    float r = ubuf.resolution;
    float row = floor(tile / q);
    vec2 p = vec2(tile - q * row, row) / q + 0.5 / r + (1.0 / q - 1.0 / r) * rg;
    if (ubuf.lutOriginIsTopLeft == 0.0)
        p.y = 1.0 - p.y;
    return texture(lutSampler, p).rgb;
}

vec3 lookup(vec3 c)
{
    c = clamp(c, 0.0, 1.0);
    float b = c.b * (ubuf.quads * ubuf.quads - 1.0);
    return mix(tileSample(floor(b), c.rg), tileSample(ceil(b), c.rg), fract(b));
}

#include "LutBlend.glsl"
