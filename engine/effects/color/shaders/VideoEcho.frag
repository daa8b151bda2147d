#version 450
// Stacks eight layers, oldest first: the first tinted and faded, each
// further one tinted and laid on with a lighten-like blend by its opacity.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    vec3 channelGain[8];
    float opacity[8];
}
ubuf;
layout(binding = 1) uniform sampler2D sampler0;
layout(binding = 2) uniform sampler2D sampler1;
layout(binding = 3) uniform sampler2D sampler2;
layout(binding = 4) uniform sampler2D sampler3;
layout(binding = 5) uniform sampler2D sampler4;
layout(binding = 6) uniform sampler2D sampler5;
layout(binding = 7) uniform sampler2D sampler6;
layout(binding = 8) uniform sampler2D sampler7;

vec4 layOn(vec4 c, vec4 layer, int k)
{
    vec3 f = layer.rgb;
    // A transparent result has no colour to compare with.
    vec3 back = c.rgb / max(c.a, 1e-4);
    vec3 lit = mix(f, max(f * ubuf.channelGain[k], back), 0.7);
    float o = ubuf.opacity[k];
    return vec4(mix(c.rgb, lit, o), mix(c.a, 1.0, o));
}

void main()
{
    vec4 c = texture(sampler0, vTexCoord);
    c = vec4(c.rgb * ubuf.channelGain[0], c.a) * ubuf.opacity[0];
    c = layOn(c, texture(sampler1, vTexCoord), 1);
    c = layOn(c, texture(sampler2, vTexCoord), 2);
    c = layOn(c, texture(sampler3, vTexCoord), 3);
    c = layOn(c, texture(sampler4, vTexCoord), 4);
    c = layOn(c, texture(sampler5, vTexCoord), 5);
    c = layOn(c, texture(sampler6, vTexCoord), 6);
    c = layOn(c, texture(sampler7, vTexCoord), 7);
    fragColor = c;
}
