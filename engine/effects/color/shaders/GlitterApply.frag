#version 450
// The sprite image (premultiplied), faded by the highlight's strength; the
// blending adds it where the frame has alpha.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vOpacity;
layout(location = 0) out vec4 fragColor;
layout(binding = 1) uniform sampler2D spriteSampler;

void main()
{
    fragColor = texture(spriteSampler, vTexCoord) * vOpacity;
}
