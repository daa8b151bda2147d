#pragma once

// The kernels' arithmetic is bit-exact to its stated order on the SSE2
// baseline every x86-64 has. Where the processor has AVX2 and FMA, the tile
// multiply takes a wider path with fused multiply-adds instead (faster, and
// within rounding of the baseline). Forcing the baseline makes every kernel
// take the exact path, for comparisons.
void XnForceBaselineKernels(bool force);
// True when the wide paths run: the processor has them and the baseline is not forced.
bool XnWideKernelsActive();
