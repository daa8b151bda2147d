#version 450
#extension GL_GOOGLE_include_directive : require
// The sprite texel in the particle's colour, faded by the pass's opacity;
// the gain lifts the colour of half-float output only.
#include "ParticleBlocks.glsl"

layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 2) uniform sampler2D imageSampler;

void main()
{
    vec4 c = texture(imageSampler, vTexCoord) * vColor * cubuf.opacity;
    fragColor = vec4(c.rgb * cubuf.rgbGain, c.a);
}
