#version 450
#extension GL_GOOGLE_include_directive : require
// One colour through a mask and a repeating mask image.
#include "TextGlyphMasks.glsl"
layout(location = 0) in vec2 vGlyphTexCoord;
layout(location = 1) in vec2 vImageTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    vec4 maskColor;
    int supportNpotTexture;
} fbuf;
layout(binding = 2) uniform sampler2D glyphTexture;
layout(binding = 3) uniform sampler2D maskImageTexture;

void main()
{
    float m = glyphMask(glyphTexture, vGlyphTexCoord);
    if (m <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float image = texture(maskImageTexture,
                          imageCoord(vImageTexCoord, fbuf.supportNpotTexture)).r;
    fragColor = fbuf.maskColor * (image * m);
}
