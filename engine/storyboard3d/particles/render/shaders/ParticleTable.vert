#version 450
#extension GL_GOOGLE_include_directive : require
// Particles whose size, opacity or colour follow tables over their life.
#define PARTICLE_TABLES
#include "ParticleMotion.glsl"

layout(location = 2) out float vColorTableProgress;

void main()
{
    ParticleState s = particleBegin();
    particleApplyTables(s);
    vColorTableProgress = s.t;
    particleEnd(s, 0.0);
}
