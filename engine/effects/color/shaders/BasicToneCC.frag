#version 450
// The basic correction per tone: the shadow, midtone and highlight weights of
// the pixel's luma blend each group's saturation, balance, gains, offsets and
// contrast in, after the master group's.
#extension GL_GOOGLE_include_directive : require
#include "Yuv709.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

// Components of the vec4 members: shadows, midtones, highlights, master.
layout(binding = 0, std140) uniform UniformBlock {
    vec4 saturation;
    vec4 uOffset;
    vec4 vOffset;
    vec4 contrast;
    vec3 shadowGain;
    vec3 midtoneGain;
    vec3 highlightGain;
    vec3 masterGain;
    vec3 shadowOffset;
    vec3 midtoneOffset;
    vec3 highlightOffset;
    vec3 masterOffset;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D toneWeightSampler;

vec3 applyTone(vec3 rgb, vec3 gain, vec3 offset, float weight, float contrast)
{
    rgb = rgb * (1.0 + (gain - 1.0) * weight) + offset * weight;
    return 0.5 + (rgb - 0.5) * contrast;
}

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = rgbToYuv(c.rgb / max(c.a, 0.0001));
    // The 128 texel centres span the luma range.
    vec4 w = vec4(texture(toneWeightSampler,
                          vec2(clamp(yuv.x, 0.0, 1.0) * 0.9921875 + 0.00390625, 0.5)).rgb, 1.0);
    vec4 s = 1.0 + (ubuf.saturation - 1.0) * w;
    yuv.yz = yuv.yz * (s.x * s.y * s.z * s.w) + vec2(dot(ubuf.uOffset, w), dot(ubuf.vOffset, w));
    vec4 k = 1.0 + (ubuf.contrast - 1.0) * w;
    vec3 rgb = yuvToRgb(yuv) * ubuf.masterGain + ubuf.masterOffset;
    rgb = 0.5 + (rgb - 0.5) * k.w;
    rgb = applyTone(rgb, ubuf.shadowGain, ubuf.shadowOffset, w.x, k.x);
    rgb = applyTone(rgb, ubuf.midtoneGain, ubuf.midtoneOffset, w.y, k.y);
    rgb = applyTone(rgb, ubuf.highlightGain, ubuf.highlightOffset, w.z, k.z);
    fragColor = vec4(rgb * c.a, c.a);
}
