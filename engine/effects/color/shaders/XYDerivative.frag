#version 450
#extension GL_GOOGLE_include_directive : require
// The structure tensor, with G moved to 0..1 around 0.5.
layout(location = 0) out vec4 fragColor;
#include "StructureTensor.glsl"

void main()
{
    vec3 tensor = structureTensor();
    fragColor = vec4(tensor.x, tensor.y, (tensor.z + 1.0) / 2.0, 1.0);
}
