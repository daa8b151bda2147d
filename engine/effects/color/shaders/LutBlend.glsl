// The LUT effect's pixel: the straight colour is looked up and moved toward
// the table colour by the intensity, then premultiplied again, so the change
// is proportional to alpha and colour never exceeds alpha where the table
// stays within 0 to 1. Needs `vec3 lookup(vec3)`; half-float programs define
// LUT_HALF_FLOAT, and LUT_RAISE_NEGATIVES to start from no channel below 0.
#ifdef LUT_HALF_FLOAT
#include "HalfFloatExtension.glsl"
#endif

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    vec3 rgb = c.rgb / max(c.a, 0.0001);
#ifdef LUT_HALF_FLOAT
#ifdef LUT_RAISE_NEGATIVES
    rgb = max(rgb, vec3(0.0));
#endif
    vec3 l = extendedLookup(rgb);
#else
    rgb = clamp(rgb, 0.0, 1.0);
    vec3 l = lookup(rgb);
#endif
    fragColor = vec4((rgb + (l - rgb) * ubuf.intensity) * c.a, c.a);
}
