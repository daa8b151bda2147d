// The blocks every particle stage reads: the context pass's clock, opacity
// and gain, and the draw's entry effect and life tables.
layout(binding = 0, std140) uniform CUniformBlock {
    mat4 mvpMatrix;
    float timestamp;
    float opacity;
    float rgbGain;
} cubuf;
#ifdef PARTICLE_TABLES
layout(binding = 1, std140) uniform UniformBlock {
    int entryEffect;
    float sizeTable[64];
    float opacityTable[64];
} ubuf;
#else
layout(binding = 1, std140) uniform UniformBlock {
    int entryEffect;
} ubuf;
#endif
