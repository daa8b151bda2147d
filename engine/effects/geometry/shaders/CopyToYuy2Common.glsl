// The body of the packing stages: each target texel holds Y0 U Y1 V of an
// image pixel pair, the chroma of the left pixel. The including stage
// defines TEN_BIT (values scaled by the block's factor after its offset
// is added) and WITH_HDR (the HDR block at binding 1; colours pass the
// inverse transfer first).
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec4 coeffY;
    vec4 coeffU;
    vec4 coeffV;
    float sPerHalfTexel;
#ifdef TEN_BIT
    float scaleFactor;
    float scaleOffset;
#endif
} ubuf;

#ifdef WITH_HDR
#include "HdrTransfers.glsl"
layout(binding = 1, std140) uniform UniformBlock1 {
    int transferFunc;
    float displayMaxLuminance;
} uhdrbuf;
layout(binding = 2) uniform sampler2D texSampler;
#else
layout(binding = 1) uniform sampler2D texSampler;
#endif

void main()
{
    vec2 halfTexel = vec2(ubuf.sPerHalfTexel, 0.0);
    vec3 left = texture(texSampler, vTexCoord - halfTexel).rgb;
    vec3 right = texture(texSampler, vTexCoord + halfTexel).rgb;
#ifdef WITH_HDR
    left = hdrInvertTransfer(left, uhdrbuf.transferFunc);
    right = hdrInvertTransfer(right, uhdrbuf.transferFunc);
#endif
    vec4 l = vec4(left, 1.0);
    vec4 r = vec4(right, 1.0);
    vec4 packed = vec4(dot(l, ubuf.coeffY), dot(l, ubuf.coeffU), dot(r, ubuf.coeffY),
                       dot(l, ubuf.coeffV));
#ifdef TEN_BIT
    packed = (packed + ubuf.scaleOffset) * ubuf.scaleFactor;
#endif
    fragColor = packed;
}
