#version 450
#extension GL_GOOGLE_include_directive : require
// A repeating image through two combined masks.
#include "TextGlyphMasks.glsl"
layout(location = 0) in vec2 vGlyph1TexCoord;
layout(location = 1) in vec2 vGlyph2TexCoord;
layout(location = 2) in vec2 vImageTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    int supportNpotTexture;
    int glyphOp;
} fbuf;
layout(binding = 2) uniform sampler2D glyph1Texture;
layout(binding = 3) uniform sampler2D glyph2Texture;
layout(binding = 4) uniform sampler2D imageTexture;

void main()
{
    float m = combineMasks(glyphMask(glyph1Texture, vGlyph1TexCoord),
                           glyphMask(glyph2Texture, vGlyph2TexCoord), fbuf.glyphOp);
    if (m <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    fragColor = texture(imageTexture, imageCoord(vImageTexCoord, fbuf.supportNpotTexture)) * m;
}
