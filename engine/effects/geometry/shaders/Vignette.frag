#version 450
// The vignette colour mixed in with an opacity that grows with the square of
// the distance across the feather band; the mixed-in colour is weighted by
// the premultiplied input's alpha, whose alpha the blending keeps.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 color;
    float radius;
    vec2 alpha;
    float featherWidth;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 bg = texture(texSampler, vTexCoord);
    float dis = max(distance(vTexCoord, vec2(0.5)) - ubuf.radius, 0.0);
    float factor = dis / max(ubuf.featherWidth, 0.001);
    float a = mix(ubuf.alpha.x, ubuf.alpha.y, factor * factor);
    fragColor = vec4(ubuf.color * (a * bg.a) + bg.rgb * (1.0 - a), bg.a);
}
