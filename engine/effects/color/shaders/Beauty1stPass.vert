#version 450
// The beauty effect's first pass over seven taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 7
#include "BeautyFirstPass.vert.glsl"
