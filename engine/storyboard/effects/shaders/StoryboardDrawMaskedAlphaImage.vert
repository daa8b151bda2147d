#version 450
#extension GL_GOOGLE_include_directive : require
// A track's bordered quad with the image's, the alpha pattern's and the alpha
// source's coordinates.
#define STORYBOARD_VERTEX
#define STORYBOARD_MASKED
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 posOffset;
layout(location = 2) in vec2 imageTexCoord;
layout(location = 3) in vec2 maskTexCoord;
layout(location = 4) in vec2 alphaTexCoord;
layout(location = 0) out vec2 vImageTexCoord;
layout(location = 1) out vec2 vMaskTexCoord;
layout(location = 2) out vec2 vAlphaTexCoord;
layout(location = 3) out float vEdgeOpacity;
#include "StoryboardDrawCommon.glsl"

void main()
{
    vImageTexCoord = imageTexCoord;
    vMaskTexCoord = maskTexCoord;
    vAlphaTexCoord = alphaTexCoord;
    vEdgeOpacity = storyboardPlaceVertex(pos, posOffset);
}
