#version 450
// Contrast around the picture's mean (or a fixed centre in video mode),
// saturation and vibrance, in linear light.
#extension GL_GOOGLE_include_directive : require
#include "BasicImageAdjustCommon.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float contrast;
    float saturation;
    float vibrance;
    float videomode;
    float ishdr;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D meanSampler;

float temper(float l)
{
    float k = pow(0.5, 0.35);
    return l >= 0.5 ? 1.0 - k * pow(1.0 - l, 0.65) : k * pow(max(l, 0.0), 0.65);
}

vec3 curve(vec3 x, float m, float c)
{
    vec3 s = sqrt(max(x, 0.0));
    vec3 d = s * (1.0 - s);
    vec3 k = sqrt(c) * m + (1.0 - m) * s;
    vec3 r = clamp((1.0 - d) * s + d * k, 0.0, 1.0);
    return r * r;
}

vec3 contrastLocal(vec3 c, float a, float centre)
{
    float t = temper(centre);
    float m = -3.0 * a;
    vec3 p = clamp(curve(c, m, t), 0.0, 1.0);
    vec3 q = withLuma(c, clamp(curve(vec3(gray(c)), m, t).x, 0.0, 1.0));
    return clamp(0.75 * p + 0.25 * q, 0.0, 1.0);
}

vec3 vibrance(vec3 c, float v)
{
    vec3 r1 = clamp(c, 0.0001, 0.9999);
    vec3 delta = c - r1;
    float g = (r1.r + r1.g + r1.b) / 3.0;
    float gi = 1.0 / (g + 0.001);
    float gii = 1.0 / (1.0 - g + 0.001);
    vec3 sat = clamp(max((r1 - g) * gii, (g - r1) * gi), -99999.0, 0.99999);
    float s = max(sat.r, max(sat.g, sat.b));
    float skin = clamp(4.0 * min(r1.r - r1.g, 2.0 * r1.g - r1.b) * (1.0 - sat.r) * gi, 0.0, 1.0);
    skin = 0.7 * skin + 0.15;
    float tsat = 1.0 - pow(1.0 - s, 1.0 + v);
    float boost = clamp(2.0 * (1.0 - skin) * (tsat / (s + 0.001) - 1.0), -1.0, 99999.0);
    float g2 = (c.r + c.g + c.b) / 3.0;
    return clamp(clamp(c + (c - g2) * boost, 0.0, 1.0) + delta, 0.0, 1.0);
}

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float scale = ubuf.ishdr == 1.0 ? 10.0 : 1.0;
    vec3 mean = clamp(texture(meanSampler, vec2(0.0)).rgb, 0.0, 1.0);
    float centre = ubuf.videomode == 1.0 ? 0.25 : (mean.r + mean.g + mean.b) / 3.0;
    vec3 lin = decodeClamped(unpremultiplied(c) / scale);
    if (abs(ubuf.contrast) > 0.001)
        lin = contrastLocal(lin, ubuf.contrast, centre);
    float s = ubuf.saturation;
    if (abs(s) > 0.001) {
        float g = (lin.r + lin.g + lin.b) / 3.0;
        float m = max(0.0, 1.0 + s * (s < 0.0 ? 1.0 : 0.65));
        lin = clamp(g + (lin - g) * m, 0.0, 1.0);
    }
    if (abs(ubuf.vibrance) > 0.001)
        lin = vibrance(lin, ubuf.vibrance);
    fragColor = vec4(encodeClamped(lin) * scale * c.a, c.a);
}
