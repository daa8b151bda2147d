#version 450
// The three tap coordinates of one smoothing pass, a step apart.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vBlurTexCoords[3];

layout(binding = 0, std140) uniform UniformBlock {
    float gaussianWeight[3];
    vec2 sampleStep;
} ubuf;

void main()
{
    for (int i = 0; i < 3; ++i)
        vBlurTexCoords[i] = texCoord + ubuf.sampleStep * float(i - 1);
    gl_Position = vec4(pos, 0.0, 1.0);
}
