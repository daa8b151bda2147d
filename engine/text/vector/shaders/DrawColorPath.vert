#version 450
// A path vertex placed by the block's matrix; the colour is the fragment's.
layout(location = 0) in vec2 pos;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec4 color;
} ubuf;

void main()
{
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
