#version 450
#extension GL_GOOGLE_include_directive : require
// Chroma keying in a wedge around the key colour's chroma.
layout(binding = 0, std140) uniform UniformBlock {
    mat2 uvRotMatrix;
    float keyChromaLength;
    float keyLuma;
    float softBorderWidth;
    float isPremultiply;
    float aperture;
} ubuf;
#include "MasterKeyerWedge.glsl"

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = keyerYuv(c.rgb);
    vec2 rotated = ubuf.uvRotMatrix * yuv.yz;
    fragColor = vec4(c.rgb, wedgeAlpha(yuv.x, rotated, ubuf.keyChromaLength, ubuf.keyLuma,
                                       ubuf.softBorderWidth, ubuf.aperture, ubuf.isPremultiply,
                                       c.a));
}
