// Mask coverage is the first channel. Two masks combine by glyphOp: 0 the
// union, 1 the intersection, otherwise the second outside the first.
float glyphMask(sampler2D mask, vec2 coord)
{
    return texture(mask, coord).r;
}

float combineMasks(float m1, float m2, int glyphOp)
{
    if (glyphOp == 0)
        return m1 + (1.0 - m1) * m2;
    if (glyphOp == 1)
        return m1 * m2;
    return (1.0 - m1) * m2;
}

// Image coordinates repeat: by the sampler, or here when the device cannot
// repeat textures of any size.
vec2 imageCoord(vec2 coord, int supportNpotTexture)
{
    return supportNpotTexture != 0 ? coord : fract(coord);
}

// Position t along the gradient for a mask coordinate; u is stretched by the
// mask's aspect ratio so that angles hold on non-square masks.
float gradientPosition(vec2 coord, vec2 startPt, vec2 dir, float aspect)
{
    vec2 p = vec2(coord.x * aspect, coord.y);
    return dot(p - startPt, dir) / dot(dir, dir);
}
