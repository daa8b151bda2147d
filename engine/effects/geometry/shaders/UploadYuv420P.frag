#version 450
// Planar YUV to RGB: the offsets removed, then the block's matrix and gain.
layout(location = 0) in vec2 vTexCoordY;
layout(location = 1) in vec2 vTexCoordU;
layout(location = 2) in vec2 vTexCoordV;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 yuvOffset;
    mat3 matYuvToRgb;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSamplerY;
layout(binding = 2) uniform sampler2D texSamplerU;
layout(binding = 3) uniform sampler2D texSamplerV;

void main()
{
    vec3 yuv = vec3(texture(texSamplerY, vTexCoordY).r, texture(texSamplerU, vTexCoordU).r,
                    texture(texSamplerV, vTexCoordV).r);
    fragColor = vec4(ubuf.matYuvToRgb * (yuv - ubuf.yuvOffset) * ubuf.rgbGain, 1.0);
}
