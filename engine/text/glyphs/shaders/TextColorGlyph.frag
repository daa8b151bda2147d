#version 450
#extension GL_GOOGLE_include_directive : require
// One colour through a mask.
#include "TextGlyphMasks.glsl"
layout(location = 0) in vec2 vGlyphTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    vec4 glyphColor;
} fbuf;
layout(binding = 2) uniform sampler2D glyphTexture;

void main()
{
    fragColor = fbuf.glyphColor * glyphMask(glyphTexture, vGlyphTexCoord);
}
