#version 450
#extension GL_GOOGLE_include_directive : require
// Particles without life tables or rotation.
#include "ParticleMotion.glsl"

void main()
{
    particleEnd(particleBegin(), 0.0);
}
