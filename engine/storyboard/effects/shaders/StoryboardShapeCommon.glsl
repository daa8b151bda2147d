// The uniform block of the storyboard's shape programs, which draw glyph
// layers, text layers and glyph images: SHAPE_MASKED adds the alpha mask's
// progress edges, SHAPE_KARAOKE the karaoke colour sweep.
layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec4 shapeColor;
    float useShapeColor;
#ifdef SHAPE_MASKED
    float useAlphaMask;
    float lowProgressEdge;
    float highProgressEdge;
#endif
#ifdef SHAPE_KARAOKE
    vec3 karaokeColorDiff;
    float karaokeFactor;
#ifndef SHAPE_MASKED
    float onlyDrawKaraoke;
#endif
#endif
    float rgbGain;
} ubuf;

#ifndef SHAPE_VERTEX
// The premultiplied texel faded by alpha, or, with useShapeColor, its
// coverage as a flat shape colour (shadows).
vec4 shapeFill(vec4 p, float alpha)
{
    vec4 drawn = p * alpha;
    vec4 covered = vec4(ubuf.shapeColor.rgb, 1.0) * (p.a * alpha);
    return mix(drawn, covered, ubuf.useShapeColor);
}

vec4 shapeOutput(vec4 color)
{
    return vec4(color.rgb * ubuf.rgbGain, color.a);
}
#endif

#if defined(SHAPE_MASKED) && !defined(SHAPE_VERTEX)
// The shape's opacity through the mask: its progress edge, or its alpha
// when the mask is the shape itself.
float maskedOpacity(vec4 m)
{
    float edge = 1.0 - smoothstep(ubuf.lowProgressEdge, ubuf.highProgressEdge, m.r);
    return mix(edge, m.a, ubuf.useAlphaMask) * ubuf.shapeColor.a;
}
#endif

#if defined(SHAPE_KARAOKE) && !defined(SHAPE_VERTEX)
// Left of the karaoke factor the colour moves by the karaoke difference.
vec4 karaokeFill(vec4 o, float x, bool onlyKaraoke)
{
    vec4 sung = clamp(vec4(o.rgb + ubuf.karaokeColorDiff * o.a, o.a), 0.0, 1.0);
    vec4 unsung = onlyKaraoke ? vec4(0.0) : o;
    return x <= ubuf.karaokeFactor ? sung : unsung;
}
#endif
