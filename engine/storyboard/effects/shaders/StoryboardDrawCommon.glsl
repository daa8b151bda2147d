// The uniform block of the storyboard's track programs: the base block, and
// with STORYBOARD_MASKED the progress edges and border of an alpha pattern.
layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize; // clip units per output pixel
    float edgeSize; // pixels of anti-aliased fringe
    float opacity;
    float rgbGain;
#ifdef STORYBOARD_MASKED
    float lowProgressEdge;
    float middleProgressEdge;
    float highProgressEdge;
    vec4 borderColor;
    float solidColorBorder;
    float softColorBorder;
#endif
} ubuf;

#ifdef STORYBOARD_VERTEX
// Places a corner of the bordered quad and answers its edge opacity: a fringe
// vertex (non-zero offset) moves `edgeSize` pixels out along the track's own
// axis and fades to 0 there, so that the quad's outline is smoothed.
float storyboardPlaceVertex(vec2 pos, vec2 posOffset)
{
    gl_Position = ubuf.mvp * vec4(pos, 0.0, 1.0);
    if (posOffset == vec2(0.0))
        return 1.0;
    vec2 axis = (ubuf.mvp * vec4(posOffset, 0.0, 0.0)).xy;
    float pixels = length(axis / ubuf.pixelSize);
    if (pixels > 0.0)
        gl_Position.xy += axis * (ubuf.edgeSize / pixels) * gl_Position.w;
    return 0.0;
}
#else
// The premultiplied result faded by the track's and the fringe's opacity,
// its colour scaled by the gain.
vec4 storyboardFinish(vec4 color, float edgeOpacity)
{
    color *= ubuf.opacity * edgeOpacity;
    return vec4(color.rgb * ubuf.rgbGain, color.a);
}
#endif

#if defined(STORYBOARD_MASKED) && !defined(STORYBOARD_VERTEX)
// The image cut by the pattern's progress edge, with the border colour mixed
// in around the edge's middle.
vec4 storyboardApplyMask(vec4 image, float m)
{
    float mask = 1.0 - smoothstep(ubuf.lowProgressEdge, ubuf.highProgressEdge, m);
    vec4 masked = image * mask;
    float border = ubuf.borderColor.a *
                   (1.0 - smoothstep(ubuf.solidColorBorder, ubuf.softColorBorder,
                                     abs(m - ubuf.middleProgressEdge)));
    return mix(masked, vec4(ubuf.borderColor.rgb, 1.0), border);
}
#endif
