#version 450
// Gloss where the picture is lighter than its blur, strongest halfway
// between the two mouth contours: the colour's square root, premultiplied.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vTexCoordBlur;
layout(location = 2) in float vIntensity;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 texCoordMatrix;
    float mixIntensity;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D blurSampler;

const vec4 W709 = vec4(0.2126, 0.7152, 0.0722, 0.0);

void main()
{
    vec4 sample0 = texture(texSampler, vTexCoord);
    // Transparent pixels have no colour to brighten (and rgb / a would
    // divide by zero).
    if (sample0.a <= 1e-5) {
        fragColor = sample0;
        return;
    }
    vec4 blurred = texture(blurSampler, vTexCoordBlur);
    float lumaFactor = dot(sample0, W709);
    float highlightFactor = dot(sample0 - blurred, W709);
    float regionFactor = 1.0 - abs(vIntensity);
    float finalFactor = step(0.045, lumaFactor * highlightFactor * regionFactor * regionFactor);
    vec3 rgb = min(sample0.rgb / sample0.a, vec3(1.0));
    vec4 enhancedColor = vec4(sqrt(rgb) * sample0.a, sample0.a);
    fragColor = mix(sample0, enhancedColor, finalFactor * ubuf.mixIntensity);
}
