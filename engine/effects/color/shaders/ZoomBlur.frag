#version 450
// The mean of 16 samples from the pixel toward the centre.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
#include "ZoomBlurStep.glsl"
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 shift = zoomShift(vTexCoord);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; ++i)
        sum += texture(texSampler, vTexCoord + shift * float(i));
    fragColor = sum / float(ubuf.sampleCount);
}
