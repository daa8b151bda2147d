#version 450
#extension GL_GOOGLE_include_directive : require
// A track's bordered quad with the image's and its alpha source's coordinates.
#define STORYBOARD_VERTEX
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 imageTexCoord;
layout(location = 3) in vec2 alphaTexCoord;
layout(location = 0) out vec2 vImageTexCoord;
layout(location = 1) out vec2 vAlphaTexCoord;
layout(location = 2) out float vEdgeOpacity;
#include "StoryboardDrawCommon.glsl"

void main()
{
    vImageTexCoord = imageTexCoord;
    vAlphaTexCoord = alphaTexCoord;
    vEdgeOpacity = storyboardPlaceVertex(pos, posOffset);
}
