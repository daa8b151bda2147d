#version 450
// The texel faded by the block's opacity (premultiplied colours stay so).
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    float opacity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = texture(texSampler, vTexCoord) * ubuf.opacity;
}
