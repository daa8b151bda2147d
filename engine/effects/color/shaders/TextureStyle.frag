#version 450
// A texture image's offset around mid-grey added to the picture: black
// darkens and white brightens by 0.8 at full intensity, weighted by alpha.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    mat3 texCoordMatrix;
    float intensity;
    float texScaleInv;
    float rgbGain;
}
ubuf;
layout(binding = 1) uniform sampler2D originSampler;
layout(binding = 2) uniform sampler2D texSampler;

void main()
{
    vec4 o = texture(originSampler, (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy);
    vec3 p = texture(texSampler, vTexCoord * ubuf.texScaleInv).rgb;
    vec3 c = o.rgb + (1.6 * p - 0.8) * ubuf.intensity * ubuf.rgbGain;
    fragColor = vec4(mix(o.rgb, c, o.a), o.a);
}
