#version 450
#extension GL_GOOGLE_include_directive : require
// Subtracts twice the detail image (centred on mid-grey) from skin, at most
// 0.45 of the way.
#include "SkinKey.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 texCoordMatrix;
    float intensity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D highpassSampler;

void main()
{
    vec2 tc = (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy;
    vec4 color = texture(texSampler, tc);
    vec3 hp = vec3(1.0) - texture(highpassSampler, vTexCoord).rgb;
    vec3 final = color.rgb + 2.0 * hp - vec3(1.0);
    float mixKey = ubuf.intensity * 0.45 * skinKey(color);
    fragColor = vec4(mix(color.rgb, final, mixKey), color.a);
}
