#version 450
// Three-tap edge-keeping smoothing: each side tap's Gaussian weight falls
// linearly with its colour distance from the centre (factor 4.5).
layout(location = 0) in vec2 vBlurTexCoords[3];
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float gaussianWeight[3];
    vec2 sampleStep;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 centre = texture(texSampler, vBlurTexCoords[1]);
    vec4 sum = ubuf.gaussianWeight[1] * centre;
    float total = ubuf.gaussianWeight[1];
    for (int i = 0; i < 3; i += 2) {
        vec4 s = texture(texSampler, vBlurTexCoords[i]);
        float w = ubuf.gaussianWeight[i] * (1.0 - min(length(s.rgb - centre.rgb) * 4.5, 1.0));
        sum += w * s;
        total += w;
    }
    fragColor = sum / total;
}
