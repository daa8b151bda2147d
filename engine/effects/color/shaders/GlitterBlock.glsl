// The highlight pass's block: one texel of the luma map, the luma a highlight
// starts at and how far it must stand above its four neighbours' mean.
layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
    float lumaThresh;
    float minusThresh;
} ubuf;
