// The edge-preserving mean around `centre`: each other tap of `image` loses
// weight as its luma departs from the centre's.
float beautyLuma(vec4 c)
{
    return dot(c, vec4(0.2126, 0.7152, 0.0722, 0.0));
}

vec4 beautyEdgeSum(sampler2D image, vec4 centre)
{
    float centreWeight = ubuf.weights[kRadius];
    vec4 sum = centre * centreWeight;
    float weight = centreWeight;
    float centreLuma = beautyLuma(centre);
    for (int k = 0; k < TAPS; ++k) {
        if (k == kRadius)
            continue;
        vec4 s = texture(image, vTaps[k]);
        float w = ubuf.weights[k] * (1.0 - min(abs(beautyLuma(s) - centreLuma) * ubuf.distNormFactor, 1.0));
        sum += s * w;
        weight += w;
    }
    return sum / weight;
}
