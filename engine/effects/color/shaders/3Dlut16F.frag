#version 450
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
// A 3D table of uniform levels, stored as a strip.
layout(binding = 0, std140) uniform UniformBlock {
    float texelSize1D;
    float rgbToTexCoordRatio;
    float intensity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D lutSampler;
#include "LutStrip.glsl"

vec3 lookup(vec3 c)
{
    vec3 t = clamp(c, 0.0, 1.0) * ubuf.rgbToTexCoordRatio + 0.5 * ubuf.texelSize1D;
    return stripSample(lutSampler, ubuf.texelSize1D, t);
}

#define LUT_HALF_FLOAT
#include "LutBlend.glsl"
