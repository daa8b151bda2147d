#version 450
// A sparkle sprite's vertex, placed in clip space and faded by the highlight.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in float opacity;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vOpacity;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvpMat;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vOpacity = opacity;
    gl_Position = ubuf.mvpMat * vec4(pos, 0.0, 1.0);
}
