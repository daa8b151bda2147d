#version 450
// The wipe's output quad with one coordinate pair per sampled picture:
// source, destination and mask may lie either way up.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 sourceTexCoord;
layout(location = 2) in vec2 destinationTexCoord;
layout(location = 3) in vec2 maskTexCoord;
layout(location = 0) out vec2 vSourceTexCoord;
layout(location = 1) out vec2 vDestinationTexCoord;
layout(location = 2) out vec2 vMaskTexCoord;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
} ubuf;

void main()
{
    vSourceTexCoord = sourceTexCoord;
    vDestinationTexCoord = destinationTexCoord;
    vMaskTexCoord = maskTexCoord;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
