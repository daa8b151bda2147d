#version 450
// Keeps the mid-tone pixels of a cheek patch (grey within 40/255 to
// 210/255) with alpha 1 and drops shadows and highlights, so that the mean
// of the reduced patch is that of the skin alone.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec3 rgb = texture(texSampler, vTexCoord).rgb;
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    float a = grey >= 40.0 / 255.0 && grey <= 210.0 / 255.0 ? 1.0 : 0.0;
    fragColor = vec4(rgb * a, a);
}
