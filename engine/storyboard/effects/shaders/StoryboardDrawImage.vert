#version 450
#extension GL_GOOGLE_include_directive : require
// A track's bordered quad with the image's coordinates.
#define STORYBOARD_VERTEX
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vEdgeOpacity;
#include "StoryboardDrawCommon.glsl"

void main()
{
    vTexCoord = texCoord;
    vEdgeOpacity = storyboardPlaceVertex(pos, posOffset);
}
