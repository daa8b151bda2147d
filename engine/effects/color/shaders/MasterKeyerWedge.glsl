// The master keyer's wedge in the chroma plane: the pixel's Y'UV (the V axis
// scaled to the U axis' maximum, 0.436) and the alpha the wedge leaves it.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 1) uniform sampler2D texSampler;

vec3 keyerYuv(vec3 rgb)
{
    return vec3(dot(rgb, vec3(0.2126, 0.7152, 0.0722)), dot(rgb, vec3(-0.09991, -0.33609, 0.436)),
                dot(rgb, vec3(0.436, -0.3960227, -0.0399773)));
}

// `rotated` is the pixel's chroma turned so that the key lies on the positive
// first axis; the wedge opens by `aperture` radians from the key's chroma
// length, with a soft ramp of `softBorderWidth` in front of it.
float wedgeAlpha(float luma, vec2 rotated, float keyChromaLength, float keyLuma,
                 float softBorderWidth, float aperture, float isPremultiply, float a)
{
    // Just below a right angle, so that a full turn keys everything instead
    // of flipping the tangent's sign.
    float halfOpening = min((aperture - 3.14159) / 2.0, 1.57079);
    float tu = keyChromaLength - abs(rotated.y) * tan(halfOpening);
    float lbu = tu - softBorderWidth;
    float k = smoothstep(lbu, tu, rotated.x) - abs(luma - keyLuma) / 1.41421;
    // Far from the key's luma k goes below 0; an alpha above 1 would brighten
    // the colour it is multiplied into.
    float alpha = clamp(1.0 - k, 0.0, 1.0);
    if (isPremultiply == 0.0)
        alpha *= a;
    return a == 0.0 ? 0.0 : alpha;
}
