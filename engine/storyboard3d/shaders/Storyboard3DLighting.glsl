// Lambert and Phong lighting of a texel with up to three lights and an
// optional equirectangular reflection. The including stage declares ubufFrag
// (the lighting members), reflectionSampler and the eyePosition and
// eyeNormalVec inputs first.

// Adds light i's diffuse, ambient and specular terms at the eye point P with
// normal N. Directional lights (type 0) shine along `direction` undimmed;
// positional ones decay by 1 / dot((d^2, d, 1), attenuation).
void addLight(int type, vec3 color, vec3 position, vec3 direction, vec3 attenuation, vec3 N,
              vec3 P, float specularScale, inout vec3 light, inout vec3 specular)
{
    vec3 toPoint = direction;
    float dimming = 1.0;
    if (type != 0) {
        float d = length(P - position);
        toPoint = normalize(P - position);
        dimming = 1.0 / dot(vec3(d * d, d, 1.0), attenuation);
    }
    light += ubufFrag.diffuseColor * color * max(dot(N, -toPoint), 0.0) * dimming +
             ubufFrag.ambientColor * color;
    float facing = max(dot(normalize(reflect(toPoint, N)), normalize(-P)), 0.0);
    specular += ubufFrag.specularColor * color * pow(facing, ubufFrag.glossiness) * dimming *
                specularScale;
}

// The environment seen in the mirror direction of the interpolated normal.
vec3 reflectionColor()
{
    vec3 r = reflect(eyePosition, normalize(eyeNormalVec));
    vec3 w = normalize(ubufFrag.inverseNormalMat * r);
    float u = 1.0 - mod(atan(w.x, w.z) / 6.2831855 + 1.0, 1.0);
    float v = asin(w.y) / 3.1415927 + 0.5;
    return texture(reflectionSampler, (ubufFrag.reflectionTexCoordMat * vec3(u, v, 1.0)).xy).rgb;
}

// The lit, premultiplied colour of the premultiplied texel; light 0 always
// shines, lights 1 and 2 as lightCount says. Transparent texels count as
// alpha 0.001 so that un-premultiplying never divides by zero.
vec4 shade(vec4 texel, vec3 N, float specularScale)
{
    float alpha = max(texel.a, 0.001);
    vec3 base = texel.rgb / alpha * ubufFrag.rgbGain;
    vec3 P = eyePosition;
    vec3 light = ubufFrag.emittedColor;
    vec3 specular = vec3(0.0);
    addLight(ubufFrag.lightSourceType.x, ubufFrag.lightSourceColor[0], ubufFrag.lightSourcePos[0],
             ubufFrag.lightSourceDir[0], ubufFrag.lightSourceAttenuation[0], N, P, specularScale,
             light, specular);
    if (ubufFrag.lightCount > 1)
        addLight(ubufFrag.lightSourceType.y, ubufFrag.lightSourceColor[1],
                 ubufFrag.lightSourcePos[1], ubufFrag.lightSourceDir[1],
                 ubufFrag.lightSourceAttenuation[1], N, P, specularScale, light, specular);
    if (ubufFrag.lightCount > 2)
        addLight(ubufFrag.lightSourceType.z, ubufFrag.lightSourceColor[2],
                 ubufFrag.lightSourcePos[2], ubufFrag.lightSourceDir[2],
                 ubufFrag.lightSourceAttenuation[2], N, P, specularScale, light, specular);
    vec3 c = base * light + specular;
    if (ubufFrag.hasReflection == 1)
        c += reflectionColor() * ubufFrag.reflectivity;
    return vec4(c * alpha, alpha) * ubufFrag.opacity;
}
