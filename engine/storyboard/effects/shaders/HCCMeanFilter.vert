#version 450
// One direction of the weight smoothing: five taps `sampleStep` apart around each
// texel.
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord0;
layout(location = 1) out vec2 vTexCoord1;
layout(location = 2) out vec2 vTexCoord2;
layout(location = 3) out vec2 vTexCoord3;
layout(location = 4) out vec2 vTexCoord4;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
} ubuf;

void main()
{
    vTexCoord0 = texCoord - 2.0 * ubuf.sampleStep;
    vTexCoord1 = texCoord - ubuf.sampleStep;
    vTexCoord2 = texCoord;
    vTexCoord3 = texCoord + ubuf.sampleStep;
    vTexCoord4 = texCoord + 2.0 * ubuf.sampleStep;
    gl_Position = vec4(pos, 0.0, 1.0);
}
