#version 450
#extension GL_GOOGLE_include_directive : require
// The structure tensor averaged along the first direction.
layout(location = 0) out vec4 fragColor;
#include "TangentFieldAverage.glsl"

void main()
{
    fragColor = fiveSampleAverage();
}
