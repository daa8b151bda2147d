#version 450
// The five tap coordinates of one edge-detector pass, a step apart.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTaps[5];

layout(binding = 0, std140) uniform UniformBlock {
    float ngWeight[3];
    float wgWeight[5];
    vec2 sampleStep;
} ubuf;

void main()
{
    for (int i = 0; i < 5; ++i)
        vTaps[i] = texCoord + ubuf.sampleStep * float(i - 2);
    gl_Position = vec4(pos, 0.0, 1.0);
}
