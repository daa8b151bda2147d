#version 450
// A textured quad placed by the block's matrix.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    float opacity;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
