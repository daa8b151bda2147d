// The eye tangent of the advanced kinds, passed on only with a normal map.
// The including stage declares ubufVert with normalMatrix first.
#include "Storyboard3DNormalMap.glsl"

layout(location = 3) out vec3 eyeTangentVec;

void emitEyeTangent(vec3 t)
{
    eyeTangentVec =
        ubufHasNormal.hasNormalMap == 1 ? normalize(ubufVert.normalMatrix * t) : vec3(0.0);
}
