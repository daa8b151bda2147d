#version 450
#extension GL_GOOGLE_include_directive : require
// A masked glyph or text layer quad: shape and mask coordinates.
#define SHAPE_VERTEX
#define SHAPE_MASKED
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 shapeTexCoord;
layout(location = 2) in vec2 maskTexCoord;
layout(location = 0) out vec2 vShapeTexCoord;
layout(location = 1) out vec2 vMaskTexCoord;
#include "StoryboardShapeCommon.glsl"

void main()
{
    vShapeTexCoord = shapeTexCoord;
    vMaskTexCoord = maskTexCoord;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
