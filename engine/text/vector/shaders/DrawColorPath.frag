#version 450
// The block's (premultiplied) colour over the whole path.
layout(location = 0) out vec4 color;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec4 color;
} ubuf;

void main()
{
    color = ubuf.color;
}
