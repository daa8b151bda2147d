#version 450
// Corrects every pixel by its smoothed selection weight (the red channel of
// the second texture).
#extension GL_GOOGLE_include_directive : require
#include "HueColorCorrectionCommon.glsl"
layout(location = 0) in vec2 vTexCoord;
// Named as the shared vertex stage names it: stages link by name.
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 channelGain;
    vec3 channelOffset;
    float hueGain;
    float saturationGain;
    float valueGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D weightSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float w = texture(weightSampler, vAlphaTexCoord).r;
    vec3 rgb = hccCorrect(hccToYuv(hccStraight(c)), w, ubuf.channelGain, ubuf.channelOffset,
                          ubuf.hueGain, ubuf.saturationGain, ubuf.valueGain);
    fragColor = vec4(rgb * c.a, c.a);
}
