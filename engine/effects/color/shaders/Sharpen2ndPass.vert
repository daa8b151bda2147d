#version 450
// The picture's own coordinate and the seven vertical tap coordinates of the
// horizontally blurred picture.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec2 blurTexCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vBlurCoords[7];

layout(binding = 0, std140) uniform UniformBlock {
    float weights[7];
    vec2 sampleStep;
    float amount;
} ubuf;

void main()
{
    vTexCoord = texCoord;
    for (int i = 0; i < 7; ++i)
        vBlurCoords[i] = blurTexCoord + ubuf.sampleStep * float(i - 3);
    gl_Position = vec4(pos, 0.0, 1.0);
}
