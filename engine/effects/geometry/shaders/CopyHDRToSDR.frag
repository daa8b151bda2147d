#version 450
// Working-space RGB tone-mapped into SDR with a peak relative to SDR white.
#extension GL_GOOGLE_include_directive : require
#include "HdrTransfers.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float peak;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 texel = texture(texSampler, vTexCoord);
    fragColor = vec4(encodeGamma(hable(decodeGamma(texel.rgb)) / hable(vec3(ubuf.peak))), texel.a);
}
