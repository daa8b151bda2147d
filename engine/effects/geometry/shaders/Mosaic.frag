#version 450
// Square cells: each shows the average of the input at the cell's near and
// far corners, read with nearest sampling clamped to the edge.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 unitSize;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 far = ceil(vTexCoord / ubuf.unitSize) * ubuf.unitSize;
    vec2 near = floor(vTexCoord / ubuf.unitSize) * ubuf.unitSize;
    fragColor = (texture(texSampler, far) + texture(texSampler, near)) * 0.5;
}
