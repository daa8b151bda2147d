#version 450
#extension GL_GOOGLE_include_directive : require
// The wedge key, and the key's chroma pulled out of what is kept.
layout(binding = 0, std140) uniform UniformBlock {
    mat2 uvRotMatrix;
    mat2 uvInvRotMatrix;
    float keyChromaLength;
    float keyLuma;
    float softBorderWidth;
    float isPremultiply;
    float aperture;
    float spillRemovalFactor;
    float spillRemovalThreshold;
} ubuf;
#include "MasterKeyerWedge.glsl"

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 yuv = keyerYuv(c.rgb);
    vec2 rotated = ubuf.uvRotMatrix * yuv.yz;
    float alpha = wedgeAlpha(yuv.x, rotated, ubuf.keyChromaLength, ubuf.keyLuma,
                             ubuf.softBorderWidth, ubuf.aperture, ubuf.isPremultiply, c.a);
    float x = rotated.x >= ubuf.spillRemovalThreshold
                  ? (rotated.x - ubuf.keyChromaLength) * ubuf.spillRemovalFactor
                  : rotated.x;
    vec2 uv = ubuf.uvInvRotMatrix * vec2(x, rotated.y);
    fragColor = vec4(yuv.x + 1.80597 * uv.y, yuv.x - 0.21482 * uv.x - 0.5368414 * uv.y,
                     yuv.x + 2.12798 * uv.x, alpha);
}
