// The edge programs' uniforms, neighbour taps and the common tail that turns
// a gradient into the drawn edge colour.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    vec3 color;
    float strength;
    vec2 sampleStep; // a positive vertical step goes up the picture
    float threshold;
    float smoothEdge;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

// The red channel `offset` steps away (x right, y up).
float redAt(vec2 offset)
{
    return texture(texSampler, vTexCoord + ubuf.sampleStep * offset).r;
}

// The edge colour for gradient `g`, thresholded hard or soft, scaled by the
// strength and weighted by the pixel's alpha.
vec4 edgeColor(float g, float alpha)
{
    float soft = smoothstep(ubuf.threshold, ubuf.threshold + 0.4, g);
    float hard = g >= ubuf.threshold ? 1.0 : 0.0;
    g *= mix(hard, soft, ubuf.smoothEdge);
    g = min(g * 10.0 * ubuf.strength, 1.0);
    return vec4(ubuf.color, 1.0) * g * alpha;
}
