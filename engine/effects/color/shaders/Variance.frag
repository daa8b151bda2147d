#version 450
// The squared distance of the grey picture from its local mean.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0) uniform sampler2D greySampler;
layout(binding = 1) uniform sampler2D matSampler;

void main()
{
    float d = texture(greySampler, vTexCoord).r - texture(matSampler, vTexCoord).r;
    fragColor = vec4(d * d);
}
