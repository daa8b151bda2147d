#version 450
// Tonal corrections per pixel in linear light: highlights, shadows,
// brightness, exposure and black point. Half-float pictures are taken at a
// tenth of their value, so that up to 10 fits the curves.
#extension GL_GOOGLE_include_directive : require
#include "BasicImageAdjustCommon.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float exposure;
    float highlight;
    float shadow;
    float brightness;
    float blackpoint;
    float ishdr;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

vec3 toneBlend(vec3 c, float f)
{
    return vec3((1.0 - f) * max(c.r, max(c.g, c.b)) + f * gray(c));
}

vec3 gf(vec3 i, float sh)
{
    float f = pow(1.0 - sh, 2.5);
    vec3 x = pow(max(i, 0.0), vec3(1.0 + 9.0 * f));
    return x * ((1.0 - f) + f * (3.0 - 2.0 * x));
}

vec3 exposed(vec3 c, float e, float k)
{
    float m = e <= 0.0 ? 1.0 + e * k : pow(3.0, e);
    return clamp(c * m, 0.0, 1.0);
}

vec3 blackpointed(vec3 c, float b, float k)
{
    return clamp(c - (1.0 - c) * b * k, 0.0, 1.0);
}

float highAmount(float h)
{
    float bell = 0.45 * exp(-h * h / 0.75);
    return h <= 0.0 ? 0.55 + bell : 1.45 - bell;
}

vec3 highlightContrast(vec3 c, float h)
{
    float p = 3.0 - 2.0 * highAmount(h);
    vec3 curved = pow(max(c, 0.0), vec3(p));
    if (h >= 0.0)
        return clamp(curved, 0.0, 1.0);
    vec3 a = clamp(curved, 0.0, 1.0);
    vec3 b = withLuma(c, clamp(pow(max(gray(c), 0.0), p), 0.0, 1.0));
    float w = 0.5 + 0.5 * h * h;
    return clamp(w * a + (1.0 - w) * b, 0.0, 1.0);
}

bool beyondWhite(vec3 c)
{
    return ubuf.ishdr == 1.0 && max(c.r, max(c.g, c.b)) > 1.0;
}

vec3 adjustHighlight(vec3 c, float h)
{
    if (beyondWhite(c))
        return c;
    vec3 weight = gf(toneBlend(c, 0.9), 0.5);
    if (h >= 0.0)
        return clamp(c + (ga3(c, h) - c) * weight, 0.0, 1.0);
    vec3 target = exposed(c, h, 0.3);
    vec3 a = c + (target - c) * weight * exp(2.0 * (gray(c) - c));
    vec3 m = clamp((c - 0.4) * 0.45 / 0.4, 0.0, 1.0);
    return clamp(a + (highlightContrast(c, h) - a) * m, 0.0, 1.0);
}

vec3 adjustShadow(vec3 c, float s)
{
    if (beyondWhite(c))
        return c;
    if (s > 0.0)
        s *= 0.6;
    vec3 weight = gf(1.0 - toneBlend(c, 0.1), 0.5);
    if (s > 0.0)
        return clamp(c + (ga3(c, 2.0 * s) - c) * weight * exp(1.5 * (c - gray(c))), 0.0, 1.0);
    return clamp(c + (blackpointed(c, -s, 0.05) - c) * weight, 0.0, 1.0);
}

vec3 adjustBrightness(vec3 c, float b)
{
    if (b >= 0.0) {
        vec3 m = clamp(1.0 - c, 0.0, 1.0);
        vec3 lifted = (1.0 - pow(m, vec3(b + 1.0))) +
                      0.85 * m * b * (1.0 - m * m) / ((b + 1.0) * (b + 1.0));
        return clamp(lifted, 0.0, 1.0);
    }
    float g = gray(c);
    float p = 1.0 - b;
    vec3 lowered = 0.8 * pow(max(c, 0.0), vec3(p)) + 0.2 * c * pow(max(g, 0.0), p) / (g + 0.001);
    return clamp(lowered, 0.0, 1.0);
}

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    bool hdr = ubuf.ishdr == 1.0;
    float scale = hdr ? 10.0 : 1.0;
    vec3 lin = decodeClamped(unpremultiplied(c) / scale);
    float h = ubuf.highlight;
    if (abs(h) > 0.001) {
        if (hdr)
            h *= h <= 0.0 ? 2.5 : 10.0;
        lin = adjustHighlight(lin * scale, h) / scale;
    }
    if (abs(ubuf.shadow) > 0.001)
        lin = adjustShadow(lin * scale, ubuf.shadow) / scale;
    if (abs(ubuf.brightness) > 0.001)
        lin = adjustBrightness(lin * scale, ubuf.brightness) / scale;
    float e = ubuf.exposure;
    if (abs(e) > 0.001)
        lin = e <= 0.0 ? clamp(lin * (1.0 + 0.6 * e), 0.0, 1.0) : clamp(ga3(lin, 1.3 * e), 0.0, 1.0);
    if (abs(ubuf.blackpoint) > 0.001)
        lin = blackpointed(lin, ubuf.blackpoint, 0.055);
    fragColor = vec4(encodeClamped(lin) * scale * c.a, c.a);
}
