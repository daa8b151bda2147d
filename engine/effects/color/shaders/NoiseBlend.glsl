// Adds the grain (0.5 is none) to a straight colour, in colour or as
// luminance only, where the grain image has grain.
vec3 addGrain(vec3 colour, vec4 grain, float grayscale)
{
    vec3 d = 2.0 * grain.rgb - 1.0;
    vec3 noised = mix(colour + d, colour + dot(d, vec3(0.2126, 0.7152, 0.0722)), grayscale);
    return mix(colour, noised, grain.a);
}

// Frames hold premultiplied colour: the grain goes onto the straight
// colour, so that transparent pixels stay transparent.
vec3 straightColour(vec4 c)
{
    return c.rgb / max(c.a, 1e-4);
}
