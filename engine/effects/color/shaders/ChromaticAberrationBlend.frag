#version 450
// The fringes added onto the picture, or onto its luma; "lighten" keeps the
// smaller and "darken" the larger of the picture and the sum per channel.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    vec2 blendingMode;
    float grayscale;
    mat3 texCoordMatrix;
}
ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D caSampler;

void main()
{
    vec4 d = 2.0 * texture(caSampler, vTexCoord) - 1.0;
    vec4 o = texture(texSampler, (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy);
    float y = dot(o.rgb, vec3(0.2126, 0.7152, 0.0722));
    o = mix(o, vec4(y, y, y, o.a), ubuf.grayscale);
    vec4 s = o + d;
    vec4 f = mix(s, min(o, s), ubuf.blendingMode.x);
    fragColor = mix(f, max(o, s), ubuf.blendingMode.y);
}
