#version 450
#extension GL_GOOGLE_include_directive : require
// A linear gradient from the ramp through two combined masks; the gradient
// runs in the first mask's coordinates.
#include "TextGlyphMasks.glsl"
layout(location = 0) in vec2 vGlyph1TexCoord;
layout(location = 1) in vec2 vGlyph2TexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    vec2 gradientStartPt;
    vec2 gradientDir;
    float glyphMaskAspectRatio;
    int glyphOp;
} fbuf;
layout(binding = 2) uniform sampler2D glyph1Texture;
layout(binding = 3) uniform sampler2D glyph2Texture;
layout(binding = 4) uniform sampler2D rampTexture;

void main()
{
    float m = combineMasks(glyphMask(glyph1Texture, vGlyph1TexCoord),
                           glyphMask(glyph2Texture, vGlyph2TexCoord), fbuf.glyphOp);
    if (m <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float t = gradientPosition(vGlyph1TexCoord, fbuf.gradientStartPt, fbuf.gradientDir,
                               fbuf.glyphMaskAspectRatio);
    fragColor = texture(rampTexture, vec2(t, 0.0)) * m;
}
