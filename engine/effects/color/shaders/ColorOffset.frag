#version 450
// Scales the luma by the colour's luma and adds the colour's chroma; alpha is
// kept. Transparent pixels are divided by a floor, not by 0.
#extension GL_GOOGLE_include_directive : require
#include "Yuv709.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 offsetYUV;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = rgbToYuv(min(c.rgb / max(c.a, 0.0001), vec3(1.0)));
    yuv = vec3(yuv.x * ubuf.offsetYUV.x, yuv.yz + ubuf.offsetYUV.yz);
    fragColor = vec4(yuvToRgb(yuv) * c.a, c.a);
}
