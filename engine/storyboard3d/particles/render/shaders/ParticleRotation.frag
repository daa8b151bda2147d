#version 450
#extension GL_GOOGLE_include_directive : require
// Turning particles colour as the table ones.
#include "ParticleTableFragment.glsl"
