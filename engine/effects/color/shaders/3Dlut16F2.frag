#version 450
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
// A 3D table of any increasing levels, stored as a strip: each channel
// finds its texel position among the levels through the shaper.
layout(binding = 0, std140) uniform UniformBlock {
    float texelSize1D;
    float intensity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D lutSampler;
layout(binding = 3) uniform sampler2D lut1DSampler;
#include "LutStrip.glsl"

vec3 lookup(vec3 c)
{
    vec3 t = vec3(texture(lut1DSampler, vec2(c.r, 0.5)).r,
                  texture(lut1DSampler, vec2(c.g, 0.5)).r,
                  texture(lut1DSampler, vec2(c.b, 0.5)).r);
    // The shaper's bytes may fall just below the first texel centre, where
    // blue would blend into the previous green block.
    t = clamp(t, vec3(0.5 * ubuf.texelSize1D), vec3(1.0 - 0.5 * ubuf.texelSize1D));
    return stripSample(lutSampler, ubuf.texelSize1D, t);
}

#define LUT_HALF_FLOAT
#include "LutBlend.glsl"
