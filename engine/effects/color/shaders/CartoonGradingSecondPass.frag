#version 450
#extension GL_GOOGLE_include_directive : require
// Filtered down, then the luma quantised into flat bands (or three grey
// levels with the colour nearly gone); alpha kept.
layout(location = 0) out vec4 fragColor;
#include "CartoonGrading.glsl"

void main()
{
    vec4 c = gradingFilter(vec2(0.0, ubuf.sampleStep));
    float y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    float u = -0.09991 * c.r - 0.33609 * c.g + 0.436 * c.b;
    float v = 0.615 * c.r - 0.55861 * c.g - 0.05639 * c.b;
    float low = ubuf.lumaThresholdLow;
    if (ubuf.grayscale < 0.5) {
        y = floor(max(y - low, 0.0) / ubuf.gradingStep + 0.5) * ubuf.gradingStep + low;
    } else {
        y = y < low + 0.4 * (1.0 - low) ? 0.43 : (y < low + 0.75 * (1.0 - low) ? 0.86 : 1.0);
        u *= 0.05;
        v *= 0.1;
    }
    fragColor = vec4(y + 1.28033 * v, y - 0.21482 * u - 0.38059 * v, y + 2.12798 * u, c.a);
}
