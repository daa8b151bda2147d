#version 450
#extension GL_GOOGLE_include_directive : require
// The graded picture filtered across.
layout(location = 0) out vec4 fragColor;
#include "CartoonGrading.glsl"

void main()
{
    fragColor = gradingFilter(vec2(ubuf.sampleStep, 0.0));
}
