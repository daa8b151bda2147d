// Eye-space position and normal of the lit stages. The including stage
// declares ubufVert with modelViewMatrix, normalMatrix and projectionMatrix
// first.
layout(binding = 1, std140) uniform NormalSignUniformBlock {
    float normalSign;
} ubufNormalSign;

layout(location = 1) out vec3 eyePosition;
layout(location = 2) out vec3 eyeNormalVec;

// Writes the eye position and normal of the model-space point p with normal
// n; back-face passes flip the normal through normalSign.
void emitEyeSpace(vec3 p, vec3 n)
{
    vec4 eye = ubufVert.modelViewMatrix * vec4(p, 1.0);
    eyePosition = eye.xyz;
    eyeNormalVec = normalize(ubufVert.normalMatrix * (n * ubufNormalSign.normalSign));
    gl_Position = ubufVert.projectionMatrix * vec4(eye.xyz, 1.0);
}
