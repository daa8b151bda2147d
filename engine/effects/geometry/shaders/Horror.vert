#version 450
// A full-screen pass that also hands on the eight neighbours of each texel.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTopLeft;
layout(location = 1) out vec2 vTop;
layout(location = 2) out vec2 vTopRight;
layout(location = 3) out vec2 vLeft;
layout(location = 4) out vec2 vCentre;
layout(location = 5) out vec2 vRight;
layout(location = 6) out vec2 vBottomLeft;
layout(location = 7) out vec2 vBottom;
layout(location = 8) out vec2 vBottomRight;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
    vec2 patternSize;
} ubuf;

void main()
{
    vec2 s = ubuf.sampleStep;
    vTopLeft = texCoord + s * vec2(-1.0, 1.0);
    vTop = texCoord + s * vec2(0.0, 1.0);
    vTopRight = texCoord + s * vec2(1.0, 1.0);
    vLeft = texCoord + s * vec2(-1.0, 0.0);
    vCentre = texCoord;
    vRight = texCoord + s * vec2(1.0, 0.0);
    vBottomLeft = texCoord + s * vec2(-1.0, -1.0);
    vBottom = texCoord + s * vec2(0.0, -1.0);
    vBottomRight = texCoord + s * vec2(1.0, -1.0);
    gl_Position = vec4(pos, 0.0, 1.0);
}
