#version 450
// Packed 4:2:2 to RGB: each texel holds Y0 U Y1 V of two pixels; even window
// columns take Y0, odd ones Y1.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec3 yuvOffset;
    mat3 matYuvToRgb;
    float rgbGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 texel = texture(texSampler, vTexCoord);
    float y = fract(gl_FragCoord.x / 2.0) < 0.5 ? texel.r : texel.b;
    vec3 yuv = vec3(y, texel.g, texel.a);
    fragColor = vec4(ubuf.matYuvToRgb * (yuv - ubuf.yuvOffset) * ubuf.rgbGain, 1.0);
}
