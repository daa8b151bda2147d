#version 450
// Each opaque pixel takes the pixel a hashed distance, up to the radius, forwards or backwards
// along the angle; transparent pixels keep their own.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 uvperpixel;
    float seed;
    float radius;
    float angle;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    float a = radians(ubuf.angle);
    vec2 dir = vec2(cos(a), sin(a));
    float r = 2.0 * fract(sin(mod(78.233 * (vTexCoord.x * vTexCoord.y * ubuf.seed), 3.14))
                          * 43758.5453) - 1.0;
    vec4 centre = texture(texSampler, vTexCoord);
    vec4 displaced = texture(texSampler, vTexCoord + dir * r * ubuf.radius * ubuf.uvperpixel);
    fragColor = mix(centre, displaced, centre.a);
}
