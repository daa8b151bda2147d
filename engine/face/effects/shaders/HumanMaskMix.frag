#version 450
// Two masks combined by their maximum, inverted when asked: the mask of a
// region type built from two passes.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float inverseMask;
} uniforms;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D texSampler2;

void main()
{
    vec4 m = max(texture(texSampler, vTexCoord), texture(texSampler2, vTexCoord));
    fragColor = mix(m, vec4(1.0) - m, uniforms.inverseMask);
}
