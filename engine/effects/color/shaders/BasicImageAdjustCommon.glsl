// Colour functions of both passes of the basic image adjustment.
#include "SrgbCurves.glsl"

vec3 decodeClamped(vec3 v)
{
    return clamp(srgbToLinear(v), 0.0, 1.0);
}

vec3 encodeClamped(vec3 v)
{
    return clamp(linearToSrgb(v), 0.0, 1.0);
}

float gray(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec3 rgbToYiq(vec3 c)
{
    return vec3(gray(c), dot(c, vec3(0.5959, -0.2746, -0.3213)),
                dot(c, vec3(0.2115, -0.5227, 0.3112)));
}

vec3 yiqToRgb(vec3 c)
{
    return vec3(c.x + 0.956 * c.y + 0.619 * c.z, c.x - 0.272 * c.y - 0.647 * c.z,
                c.x - 1.106 * c.y + 1.703 * c.z);
}

// 1 - (1 - x)^(e^s): lifts with s > 0, lowers with s < 0.
vec3 ga3(vec3 x, float s)
{
    return 1.0 - pow(max(1.0 - x, 0.0), vec3(exp(s)));
}

// The colour whose luma goes through `luma` and whose chroma stays.
vec3 withLuma(vec3 c, float luma)
{
    vec3 yiq = rgbToYiq(c);
    yiq.x = luma;
    return clamp(yiqToRgb(yiq), 0.0, 1.0);
}
