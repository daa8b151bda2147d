#version 450
// The frame overlaid with a tiled grain texture, then with the grain added.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    mat3 texCoordMatrix;
    float grayscale;
    float texIntensity;
    float texScaleInv;
}
ubuf;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 2) uniform sampler2D grainTexture;
layout(binding = 3) uniform sampler2D overlayTexture;

#include "NoiseBlend.glsl"

void main()
{
    vec4 c = texture(inputTexture, (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy);
    vec3 colour = straightColour(c);
    vec3 tex = texture(overlayTexture, vTexCoord * ubuf.texScaleInv).rgb;
    vec3 overlay = mix(2.0 * colour * tex, 1.0 - 2.0 * (1.0 - colour) * (1.0 - tex),
                       step(0.5, colour));
    colour = mix(colour, overlay, ubuf.texIntensity);
    colour = addGrain(colour, texture(grainTexture, vTexCoord), ubuf.grayscale);
    fragColor = vec4(colour * c.a, c.a);
}
