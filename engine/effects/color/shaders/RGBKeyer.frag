#version 450
// Keys the pixels inside a sphere around the key colour in RGB, with a soft
// shell.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    float red;
    float green;
    float blue;
    float isPremultiply;
    float aperture; // the sphere's radius
    float softness;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float d = distance(c.rgb, vec3(ubuf.red, ubuf.green, ubuf.blue));
    float lo = 1.0 - ubuf.softness;
    float k = d > ubuf.aperture ? 1.0 : ubuf.aperture > lo ? smoothstep(lo, ubuf.aperture, d) : 0.0;
    float alpha = clamp(k, 0.0, 1.0);
    if (ubuf.isPremultiply == 0.0)
        alpha *= c.a;
    fragColor = vec4(c.rgb, alpha);
}
