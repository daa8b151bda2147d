#version 450
#extension GL_GOOGLE_include_directive : require
// The direction of least change of the structure tensor averaged along the
// second direction.
layout(location = 0) out vec4 fragColor;
#include "TangentFieldAverage.glsl"
#include "TangentFieldDirection.glsl"

void main()
{
    fragColor = leastChangeDirection(fiveSampleAverage().xyz);
}
