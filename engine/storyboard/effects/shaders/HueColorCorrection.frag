#version 450
// Selects by hue and saturation and corrects in one pass.
#extension GL_GOOGLE_include_directive : require
#include "HueColorCorrectionCommon.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec4 hueRegion;
    vec4 saturationRegion;
    vec3 channelGain;
    vec3 channelOffset;
    float hueGain;
    float saturationGain;
    float valueGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = hccToYuv(hccStraight(c));
    float saturation = length(yuv.yz) / 0.75387;
    float w = hccRegionWeight(saturation, ubuf.saturationRegion) *
              hccHueWeight(hccStraight(c), ubuf.hueRegion, 1.0);
    vec3 rgb = hccCorrect(yuv, w, ubuf.channelGain, ubuf.channelOffset, ubuf.hueGain,
                          ubuf.saturationGain, ubuf.valueGain);
    fragColor = vec4(rgb * c.a, c.a);
}
