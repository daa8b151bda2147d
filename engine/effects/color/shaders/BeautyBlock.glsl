// The beauty passes' uniform block, for TAPS taps around each pixel: one
// weight a tap, the step between taps and the factor that turns a luma
// difference into a loss of weight. The second pass adds its whitening and
// its share of the blur.
layout(binding = 0, std140) uniform UniformBlock {
    float weights[TAPS];
    vec2 sampleStep;
    float distNormFactor;
#ifdef BEAUTY_SECOND_PASS
    float whitenFactor;
    float mixFactor;
#endif
} ubuf;

const int kRadius = (TAPS - 1) / 2;
