#version 450
// 15 Gaussian-weighted samples along the step from two levels of the halving
// chain, blended by the length between them.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float weights[15];
    vec2 sampleStep;
    int sampleCount;
    float interpolateParam;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler1;
layout(binding = 2) uniform sampler2D texSampler2;

void main()
{
    vec2 d = ubuf.sampleStep * float(ubuf.sampleCount - 1) * 0.5;
    vec2 a = vTexCoord - d;
    vec2 b = vAlphaTexCoord - d;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 15; ++i) {
        sum += mix(texture(texSampler1, a), texture(texSampler2, b), ubuf.interpolateParam) *
               ubuf.weights[i];
        a += ubuf.sampleStep;
        b += ubuf.sampleStep;
    }
    fragColor = sum;
}
