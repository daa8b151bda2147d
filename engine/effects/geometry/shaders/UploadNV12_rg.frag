#version 450
// Semi-planar YUV to RGB: chroma pairs in red and green (the matrix's columns
// are exchanged for V-first pairs).
layout(location = 0) in vec2 vTexCoordY;
layout(location = 1) in vec2 vTexCoordUV;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 yuvOffset;
    mat3 matYuvToRgb;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSamplerY;
layout(binding = 2) uniform sampler2D texSamplerUV;

void main()
{
    vec3 yuv = vec3(texture(texSamplerY, vTexCoordY).r, texture(texSamplerUV, vTexCoordUV).rg);
    fragColor = vec4(ubuf.matYuvToRgb * (yuv - ubuf.yuvOffset) * ubuf.rgbGain, 1.0);
}
