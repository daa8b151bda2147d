#version 450
// The local contrast factor: full where the deviation is below the
// picture's mean deviation, less where the picture is busier, more where
// it is bright and the highlight boost is set.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    float highlightBoost;
}
ubuf;
layout(binding = 1) uniform sampler2D meanSampler;
layout(binding = 2) uniform sampler2D stdSampler;
layout(binding = 3) uniform sampler2D meanStdSampler;

void main()
{
    float m = texture(meanSampler, vTexCoord).r;
    float s = texture(stdSampler, vTexCoord).r;
    float g = texture(meanStdSampler, vec2(0.5)).r;
    float r = pow(clamp(g / max(s, 0.0001), 0.0, 1.0), 1.15);
    r *= 1.0 + m * m * ubuf.highlightBoost * 2.0;
    fragColor = vec4(0.1 * r);
}
