// Line-integral convolution of the lines picture along the flow field: nine
// weighted samples, four forward and four backward from the pixel, each step
// turned to the flow's direction there with its sign kept aligned.
layout(location = 0) in vec2 vTexCoord;
layout(binding = 1) uniform sampler2D xdogSampler;
layout(binding = 2) uniform sampler2D sstSampler;

vec2 flowAt(vec2 p)
{
    return 2.0 * texture(sstSampler, p).rg - 1.0;
}

// The weighted sum, and in `line` the smoothed line value (0 on lines).
vec4 integrateLines(float weights[9], vec2 step, out float line)
{
    vec2 oc = flowAt(vTexCoord);
    vec4 sum = weights[4] * texture(xdogSampler, vTexCoord);
    float steps = 0.0;
    for (int side = 0; side < 2; ++side) {
        vec2 p = vTexCoord;
        vec2 o = side == 0 ? oc : -oc;
        vec2 q = o;
        for (int i = 0; i < 4; ++i) {
            p += o * step;
            steps += length(o);
            sum += weights[side == 0 ? 5 + i : 3 - i] * texture(xdogSampler, p);
            if (i < 3) {
                o = flowAt(p);
                o *= sign(dot(q, o));
                q = o;
            }
        }
    }
    line = smoothstep(0.3, 0.7, sum.a);
    if (steps == 0.0)
        line = max(line, texture(xdogSampler, vTexCoord + vec2(-step.x, 0.0)).a);
    return sum;
}
