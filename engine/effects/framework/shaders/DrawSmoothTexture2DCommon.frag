#version 450
// The texel faded by the skirt's edge opacity and the block's opacity.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize;
    float edgeSize;
    float opacity;
    mat3 texMat;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = texture(texSampler, vTexCoord) * (vEdgeOpacity * ubuf.opacity);
}
