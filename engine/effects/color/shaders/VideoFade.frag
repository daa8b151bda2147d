#version 450
// Cross-fades from the first input to the second by `progress`, each input
// brightened by its own gain first; optionally the result is multiplied by
// the first input's alpha.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float progress;
    int preMultiply;
    float srcRGBGain;
    float dstRGBGain;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler1;
layout(binding = 2) uniform sampler2D texSampler2;

void main()
{
    vec4 a = texture(texSampler1, vTexCoord);
    vec4 b = texture(texSampler2, vAlphaTexCoord);
    a.rgb *= ubuf.srcRGBGain;
    b.rgb *= ubuf.dstRGBGain;
    vec4 result = a + (b - a) * ubuf.progress;
    if (ubuf.preMultiply == 1)
        result *= a.a;
    fragColor = result;
}
