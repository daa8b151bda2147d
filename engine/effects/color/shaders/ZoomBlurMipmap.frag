#version 450
// The zoom blur over two levels of the halving chain, blended by the length.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;
#include "ZoomBlurStep.glsl"
layout(binding = 1) uniform sampler2D texSampler1;
layout(binding = 2) uniform sampler2D texSampler2;

void main()
{
    vec2 shiftA = zoomShift(vTexCoord);
    vec2 shiftB = zoomShift(vAlphaTexCoord);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; ++i)
        sum += mix(texture(texSampler1, vTexCoord + shiftA * float(i)),
                   texture(texSampler2, vAlphaTexCoord + shiftB * float(i)), ubuf.interpolateParam);
    fragColor = sum / float(ubuf.sampleCount);
}
