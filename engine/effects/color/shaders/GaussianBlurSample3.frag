#version 450
// The Gaussian pass of 19 taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 9
#include "GaussianBlurSample.glsl"
