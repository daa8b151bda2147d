#version 450
// A ring grows from the frame's centre once per time unit; within its band
// the picture is displaced along the slopes of the pattern, read as a height
// map whose neighbours weigh 1.2.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 resolution;
    float time;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D patternSampler;

void main()
{
    float radius = log(3.0 * fract(ubuf.time) + 0.8);
    float ratio = ubuf.resolution.y / ubuf.resolution.x;
    float d = length(vec2(vTexCoord.x, vTexCoord.y * ratio) - vec2(0.5, 0.5 * ratio));
    float w = d <= radius ? max(0.0, 5.0 * d + 2.0 - 5.0 * radius)
                          : max(0.0, 2.0 - 10.0 * (d - radius));
    vec2 s = 1.0 / ubuf.resolution;
    float p = texture(patternSampler, vAlphaTexCoord).r;
    float h = 1.2 * texture(patternSampler, vAlphaTexCoord + vec2(s.x, 0.0)).r;
    float g = 1.2 * texture(patternSampler, vAlphaTexCoord + vec2(0.0, s.y)).g;
    vec2 displacement = clamp(vec2(p - h, p - g) * 5.0 * 0.06 * w, -1.0, 1.0);
    fragColor = texture(texSampler, vTexCoord + displacement);
}
