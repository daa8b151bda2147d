#version 450
#extension GL_GOOGLE_include_directive : require
// A track's image, faded by its opacity and fringe.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;
#include "StoryboardDrawCommon.glsl"
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    fragColor = storyboardFinish(texture(texSampler, vTexCoord), vEdgeOpacity);
}
