#version 450
// Saturation and a colour balance in Y'UV, then gains, offsets and contrast,
// on the straight colour; alpha is kept.
#extension GL_GOOGLE_include_directive : require
#include "Yuv709.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 rgbGain;
    float saturation;
    vec3 rgbOffset;
    float contrast;
    vec2 uvOffset;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = rgbToYuv(c.rgb / max(c.a, 0.0001));
    yuv.yz = yuv.yz * ubuf.saturation + ubuf.uvOffset;
    vec3 rgb = yuvToRgb(yuv) * ubuf.rgbGain + ubuf.rgbOffset;
    rgb = 0.5 + (rgb - 0.5) * ubuf.contrast;
    fragColor = vec4(rgb * c.a, c.a);
}
