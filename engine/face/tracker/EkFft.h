#pragma once

// One-dimensional single-precision FFTs of power-of-two lengths beneath the
// correlation tracker's 2-D transform. A configuration is one allocation
// (freed with free()) holding the twiddles and a scratch buffer, so one
// configuration serves one thread at a time.

constexpr int kEkFftMaxStages = 21;
// Stage count S, N over the last factor, S pairs (radix, remaining length),
// then a flag set when a radix other than 2, 4 and 8 occurs.
constexpr int kEkFftFactorListSize = 2 + 2 * kEkFftMaxStages + 1;

struct EkFftConfigComplex;
struct EkFftConfigReal;

// False for n < 1 or more than 21 stages.
bool EkFftFactorize(int n, int* factors);
// Null when memory is short, the factorisation fails or n is below 2.
EkFftConfigComplex* EkFftAllocComplex(int n);
EkFftConfigReal* EkFftAllocReal(int n);
int EkFftLength(const EkFftConfigComplex* config);
int EkFftLength(const EkFftConfigReal* config);

// Interleaved complex floats; input and output may be the same array.
// Forward is unscaled, inverse scaled by 1 / N. Lengths that are not powers
// of two are left untransformed (false).
bool EkFftComplexForward(EkFftConfigComplex* config, const float* input, float* output);
bool EkFftComplexInverse(EkFftConfigComplex* config, const float* input, float* output);
// N reals to the N/2 + 1 values X[0] .. X[N/2], imaginary parts of the ends 0.
bool EkFftRealForward(EkFftConfigReal* config, const float* input, float* output);
// N/2 + 1 values (end imaginary parts ignored, X[0]'s set to 0) to N reals,
// scaled by 1 / N.
bool EkFftRealInverse(EkFftConfigReal* config, float* input, float* output);

// The smallest power of two not below n, up to 4096; -1 from 8192 on.
int EkOptimalDftSize(int n);
