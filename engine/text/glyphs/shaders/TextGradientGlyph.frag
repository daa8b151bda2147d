#version 450
#extension GL_GOOGLE_include_directive : require
// A linear gradient from the ramp through a mask.
#include "TextGlyphMasks.glsl"
layout(location = 0) in vec2 vGlyphTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    vec2 gradientStartPt;
    vec2 gradientDir;
    float glyphMaskAspectRatio;
} fbuf;
layout(binding = 2) uniform sampler2D glyphTexture;
layout(binding = 3) uniform sampler2D rampTexture;

void main()
{
    float m = glyphMask(glyphTexture, vGlyphTexCoord);
    if (m <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float t = gradientPosition(vGlyphTexCoord, fbuf.gradientStartPt, fbuf.gradientDir,
                               fbuf.glyphMaskAspectRatio);
    fragColor = texture(rampTexture, vec2(t, 0.0)) * m;
}
