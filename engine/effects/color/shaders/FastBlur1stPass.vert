#version 450
// Four taps on a rotated grid around each texel of the half-size level, the
// steps in normalised coordinates of the source.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord1;
layout(location = 1) out vec2 vTexCoord2;
layout(location = 2) out vec2 vTexCoord3;
layout(location = 3) out vec2 vTexCoord4;

layout(binding = 0, std140) uniform UniformBlock {
    float xStep;
    float yStep;
} ubuf;

void main()
{
    const float c = 0.36;
    vTexCoord1 = texCoord + vec2(ubuf.xStep, c * ubuf.yStep);
    vTexCoord2 = texCoord + vec2(c * ubuf.xStep, -ubuf.yStep);
    vTexCoord3 = texCoord + vec2(-c * ubuf.xStep, ubuf.yStep);
    vTexCoord4 = texCoord + vec2(-ubuf.xStep, -c * ubuf.yStep);
    gl_Position = vec4(pos, 0.0, 1.0);
}
