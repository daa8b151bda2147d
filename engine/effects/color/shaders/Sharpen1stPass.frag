#version 450
// The horizontal seven-tap Gaussian, all four channels.
layout(location = 0) in vec2 vBlurCoords[7];
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float weights[7];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 7; ++i)
        sum += ubuf.weights[i] * texture(texSampler, vBlurCoords[i]);
    fragColor = sum;
}
