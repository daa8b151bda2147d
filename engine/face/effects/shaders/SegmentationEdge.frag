#version 450
// The blurred alpha outside the opaque region, boosted tenfold, as a
// premultiplied edge of the block's colour; nothing inside the region.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 color;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D blurSampler;

void main()
{
    float a = texture(texSampler, vTexCoord).a;
    float b = texture(blurSampler, vTexCoord).r;
    float t = clamp(1.0 - a, 0.0, 1.0);
    float e = b * t * t * (3.0 - 2.0 * t) * 10.0;
    fragColor = vec4(ubuf.color * e, e);
}
