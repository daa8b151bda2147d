#version 450
// A layer's quad placed by `mvp`, with the coordinates of the layer and of
// the background under it.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec2 bgTexCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vBgTexCoord;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    float opacity;
    float rgbGain;
    float maxLuma;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    vBgTexCoord = bgTexCoord;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
