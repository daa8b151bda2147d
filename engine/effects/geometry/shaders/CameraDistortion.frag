#version 450
// Radial lens distortion: the offset from the centre scaled per axis by a
// polynomial in twice its length, never below 0.001.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 center;
    vec3 kx;
    vec3 ky;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 o = vTexCoord - ubuf.center;
    float d = 2.0 * length(o);
    float d2 = d * d;
    float d4 = d2 * d2;
    float cx = max(0.001, 1.0 + ubuf.kx.x * d + ubuf.kx.y * d2 + ubuf.kx.z * d4);
    float cy = max(0.001, 1.0 + ubuf.ky.x * d + ubuf.ky.y * d2 + ubuf.ky.z * d4);
    fragColor = texture(texSampler, ubuf.center + vec2(cx * o.x, cy * o.y));
}
