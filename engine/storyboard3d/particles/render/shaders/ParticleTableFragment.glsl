// The sprite texel in the particle colour times the colour table at the
// particle's life, faded by the pass's opacity; gain as ParticleSimple.
#define PARTICLE_TABLES
#include "ParticleBlocks.glsl"

layout(location = 0) in vec4 vColor;
layout(location = 1) in vec2 vTexCoord;
layout(location = 2) in float vColorTableProgress;
layout(location = 0) out vec4 fragColor;

layout(binding = 2) uniform sampler2D imageSampler;
layout(binding = 3) uniform sampler2D colorTableSampler;

void main()
{
    vec4 c = texture(imageSampler, vTexCoord) * vColor *
             texture(colorTableSampler, vec2(vColorTableProgress, 0.0)) * cubuf.opacity;
    fragColor = vec4(c.rgb * cubuf.rgbGain, c.a);
}
