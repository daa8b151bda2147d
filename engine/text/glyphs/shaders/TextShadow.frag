#version 450
// A layer's alpha as white coverage, faded by the layer's opacity.
layout(location = 0) in vec2 vGlyphTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1, std140) uniform FragmentBlock {
    float opacity;
} fbuf;
layout(binding = 2) uniform sampler2D layerTexture;

void main()
{
    fragColor = vec4(texture(layerTexture, vGlyphTexCoord).a * fbuf.opacity);
}
