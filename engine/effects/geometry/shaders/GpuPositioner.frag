#version 450
// The texel faded by the layer's opacity and the ring's edge opacity.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize;
    float offsetSize;
    float opacity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = texture(texSampler, vTexCoord) * (ubuf.opacity * vEdgeOpacity);
}
