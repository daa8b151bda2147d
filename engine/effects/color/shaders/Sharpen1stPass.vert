#version 450
// The seven tap coordinates of the horizontal blur, a step apart.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vBlurCoords[7];

layout(binding = 0, std140) uniform UniformBlock {
    float weights[7];
    vec2 sampleStep;
} ubuf;

void main()
{
    for (int i = 0; i < 7; ++i)
        vBlurCoords[i] = texCoord + ubuf.sampleStep * float(i - 3);
    gl_Position = vec4(pos, 0.0, 1.0);
}
