#version 450
// The Gaussian pass of 7 taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 3
#include "GaussianBlurSample.glsl"
