#version 450
#extension GL_GOOGLE_include_directive : require
// A shape texture drawn as it is, faded by the shape colour's alpha, or as
// coverage of the shape colour.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
#include "StoryboardShapeCommon.glsl"
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = shapeOutput(shapeFill(texture(texSampler, vTexCoord), ubuf.shapeColor.a));
}
