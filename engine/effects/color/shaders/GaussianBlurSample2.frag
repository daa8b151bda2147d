#version 450
// The Gaussian pass of 13 taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 6
#include "GaussianBlurSample.glsl"
