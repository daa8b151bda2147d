#version 450
#extension GL_GOOGLE_include_directive : require
// A track's bordered quad with the image's and its alpha pattern's coordinates.
#define STORYBOARD_VERTEX
#define STORYBOARD_MASKED
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 imageTexCoord;
layout(location = 3) in vec2 maskTexCoord;
layout(location = 0) out vec2 vImageTexCoord;
layout(location = 1) out vec2 vMaskTexCoord;
layout(location = 2) out float vEdgeOpacity;
#include "StoryboardDrawCommon.glsl"

void main()
{
    vImageTexCoord = imageTexCoord;
    vMaskTexCoord = maskTexCoord;
    vEdgeOpacity = storyboardPlaceVertex(pos, posOffset);
}
