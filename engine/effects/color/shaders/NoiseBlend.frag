#version 450
// The frame with the grain added.
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    mat3 texCoordMatrix;
    float grayscale;
}
ubuf;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 2) uniform sampler2D grainTexture;

#include "NoiseBlend.glsl"

void main()
{
    vec4 c = texture(inputTexture, (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy);
    vec3 colour = addGrain(straightColour(c), texture(grainTexture, vTexCoord), ubuf.grayscale);
    fragColor = vec4(colour * c.a, c.a);
}
