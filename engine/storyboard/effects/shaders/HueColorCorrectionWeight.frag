#version 450
// The selection weight of every pixel, in all four channels, for smoothing
// before it is applied.
#extension GL_GOOGLE_include_directive : require
#include "HueColorCorrectionCommon.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec4 hueRegion;
    vec4 saturationRegion;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec3 rgb = hccStraight(texture(texSampler, vTexCoord));
    vec3 yuv = hccToYuv(rgb);
    float saturation = smoothstep(0.0, 0.75387, length(yuv.yz));
    float w = hccRegionWeight(saturation, ubuf.saturationRegion) *
              hccHueWeight(rgb, ubuf.hueRegion, 0.5);
    fragColor = vec4(w);
}
