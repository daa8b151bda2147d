#version 450
// The block's colour, as given.
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec4 color;
} ubuf;

void main()
{
    fragColor = ubuf.color;
}
