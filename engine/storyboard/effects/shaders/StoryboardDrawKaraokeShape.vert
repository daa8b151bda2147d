#version 450
#extension GL_GOOGLE_include_directive : require
// A glyph, text layer or image quad with its texture coordinates.
#define SHAPE_VERTEX
#define SHAPE_KARAOKE
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
#include "StoryboardShapeCommon.glsl"

void main()
{
    vTexCoord = texCoord;
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
}
