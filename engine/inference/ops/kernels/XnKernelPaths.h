#pragma once

// The kernels' arithmetic is bit-exact to its stated order on the SSE2
// baseline every x86-64 has. Where the processor has AVX2 and FMA, wider
// paths run instead: the tile multiply with fused multiply-adds (within
// rounding of the baseline), the negative exponential on 8 lanes (the same
// bits). Forcing the baseline makes every kernel take the SSE2 path, for
// comparisons.
void XnForceBaselineKernels(bool force);
// True when the wide paths run: the processor has them and the baseline is not forced.
bool XnWideKernelsActive();
