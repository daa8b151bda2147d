#version 450
// A vertex of the grid lifted toward the camera by the brightness of the
// picture under it.
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 modelView;
    mat4 proj;
    float amplitude;
    float pointSize;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vTexCoord = texCoord;
    vec4 c = textureLod(texSampler, texCoord, 0.0);
    float brightness = 0.3 * c.r + 0.6 * c.g + 0.1 * c.b;
    gl_Position = ubuf.proj * ubuf.modelView * vec4(pos.xy, brightness * ubuf.amplitude, 1.0);
    gl_PointSize = ubuf.pointSize;
}
