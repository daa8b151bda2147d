// How much a colour looks like skin: reddish enough, and not near white.
float skinKey(vec4 c)
{
    float grey = dot(c, vec4(0.2126, 0.7152, 0.0722, 0.0));
    return smoothstep(0.2, 0.4, c.r) * (1.0 - smoothstep(0.6, 0.99, grey));
}
