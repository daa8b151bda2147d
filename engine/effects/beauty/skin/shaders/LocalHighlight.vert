#version 450
// The mouth band in clip space; the blurred picture is laid upright over
// the output, the input through the flip when it is stored the other way.
layout(location = 0) in vec2 pos;
layout(location = 1) in float intensity;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vTexCoordBlur;
layout(location = 2) out float vIntensity;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 texCoordMatrix;
    float mixIntensity;
} ubuf;

void main()
{
    vTexCoordBlur = pos * 0.5 + 0.5;
    vTexCoord = (ubuf.texCoordMatrix * vec3(vTexCoordBlur, 1.0)).xy;
    vIntensity = intensity;
    gl_Position = vec4(pos, 0.0, 1.0);
}
