#version 450
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float saturation;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D lutSampler;

// Each channel reads its own channel of the 256-entry table.
vec3 lookup(vec3 p)
{
    vec3 x = p * 0.99609375 + 0.001953125;
    return vec3(texture(lutSampler, vec2(x.r, 0.5)).r, texture(lutSampler, vec2(x.g, 0.5)).g,
                texture(lutSampler, vec2(x.b, 0.5)).b);
}

vec3 saturated(vec3 rgb)
{
    float luma = dot(rgb, vec3(0.2126, 0.7152, 0.0722));
    return luma + (rgb - luma) * ubuf.saturation;
}

#include "HalfFloatExtension.glsl"

// As the 8-bit program, with colour above white carried on from the table.
void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 rgb = saturated(c.rgb / max(c.a, 0.0001));
    fragColor = vec4(extendedLookup(rgb) * c.a, c.a);
}
