#version 450
// Equirectangular panorama rotation: the pixel's longitude and latitude give
// a direction, the transposed rotation turns it back, and the input is read
// where it lands.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 rotMatrix;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    const float twoPi = 6.2831855;
    const float pi = 3.1415927;
    float phi = (1.0 - vTexCoord.x) * twoPi;
    float theta = (1.0 - vTexCoord.y) * pi;
    vec3 p = vec3(sin(theta) * sin(phi), cos(theta), sin(theta) * cos(phi));
    vec3 turned = p * ubuf.rotMatrix;
    float u = 1.0 - mod(atan(turned.x, turned.z) / twoPi + 1.0, 1.0);
    float v = asin(clamp(turned.y, -1.0, 1.0)) / pi + 0.5;
    fragColor = texture(texSampler, vec2(u, v));
}
