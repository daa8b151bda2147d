/*
 * Builds transform configurations and runs complex and real FFTs on them through the shared
 * kernels. A complex transform works in the caller's output with the configuration's scratch as
 * second buffer. A real one of length N packs its samples into N/2 complex values, uses the nested
 * half-length configuration, and splits or merges the spectrum around it. Both inverses reuse the
 * forward kernel by conjugating before and after. Since the scratch buffers are shared state,
 * calls on one configuration must not overlap.
 */
#include "engine/face/tracker/EkFft.h"
#include "engine/face/tracker/EkFftKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

using namespace EkFftKernels;

bool isPowerOfTwo(int n)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, 12 & 11 is 8.
    // Length 1 is refused.
    return n >= 2 && (n & (n - 1)) == 0;
}

} // namespace

// The array needs kEkFftFactorListSize entries. For 32 the stages are radix 4 leaving 8, then
// radix 8 leaving 1, so the list reads 2, 4, 4, 8, 8, 1, 0. For 1 there are no stages and it reads
// 0, 1, 0.
bool EkFftFactorize(int n, int* factors)
{
    if (n < 1)
        return false;
    int stages = 0;
    bool unusual = false;
    int last = n;
    while (n > 1) {
        if (stages == kEkFftMaxStages)
            return false;
        int radix;
        // These three lengths are tested ahead of the general rules so that they end in a single
        // radix 8: 24 becomes 3 then 8, where the rule for multiples of 4 would give 4, 2, 3.
        if (n == 8)
            radix = 8;
        else if (n == 24)
            radix = 3;
        else if (n == 40)
            radix = 5;
        else if (n % 4 == 0)
            radix = 4;
        else if (n % 2 == 0)
            radix = 2;
        else if (n % 5 == 0)
            radix = 5;
        else if (n % 3 == 0)
            radix = 3;
        else
            radix = n;
        unusual = unusual || (radix != 2 && radix != 4 && radix != 8);
        n /= radix;
        factors[2 + 2 * stages] = radix;
        factors[3 + 2 * stages] = n;
        last = radix;
        ++stages;
    }
    // n has been divided down to 1 by now, so the original length is rebuilt from the first radix
    // and what it left.
    const int total = stages == 0 ? 1 : factors[2] * factors[3];
    factors[0] = stages;
    factors[1] = total / last;
    // Sits right after the last pair, so its position depends on the stage count.
    factors[2 + 2 * stages] = unusual ? 1 : 0;
    return true;
}

namespace {

size_t complexConfigBytes(int n)
{
    // Two blocks of n complex values follow the struct, twiddles and scratch: for n = 8 that is 32
    // floats.
    return sizeof(EkFftConfigComplex) + 4 * static_cast<size_t>(n) * sizeof(float);
}

// Builds a complex configuration inside memory the caller allocated.
EkFftConfigComplex* placeComplex(void* memory, int n)
{
    auto* config = new (memory) EkFftConfigComplex;
    config->n = n;
    // The memory still belongs to the caller, who frees it on null.
    if (!EkFftFactorize(n, config->factors))
        return nullptr;
    // Other lengths still get a configuration, but the transforms refuse it.
    config->supported = isPowerOfTwo(n);
    config->twiddles = reinterpret_cast<float*>(config + 1);
    config->scratch = config->twiddles + 2 * n;
    for (int k = 0; k < n; ++k) {
        // Angles are computed in double and rounded once when stored, so no error builds up along
        // the table.
        const double phase = -2.0 * M_PI * k / n;
        config->twiddles[2 * k] = static_cast<float>(cos(phase));
        config->twiddles[2 * k + 1] = static_cast<float>(sin(phase));
    }
    return config;
}

// The forward transform of the values now in output, through the scratch.
void forwardInPlace(EkFftConfigComplex* config, float* output)
{
    forward<float>(config->n, config->twiddles, output, config->scratch);
}

void conjugate(float* values, int n)
{
    for (int k = 0; k < n; ++k)
        values[2 * k + 1] = -values[2 * k + 1];
}

} // namespace

EkFftConfigComplex* EkFftAllocComplex(int n)
{
    if (n < 2)
        return nullptr;
    void* memory = malloc(complexConfigBytes(n));
    if (!memory)
        return nullptr;
    EkFftConfigComplex* config = placeComplex(memory, n);
    if (!config)
        free(memory);
    return config;
}

EkFftConfigReal* EkFftAllocReal(int n)
{
    if (n < 2 || n % 2 != 0)
        return nullptr;
    const int half = n / 2;
    // Real configuration, nested half configuration, half / 2 split twiddles and half scratch
    // values, in that order. For n = 8 the last two take 12 floats; for n = 2 there is no nested
    // part and only 2 floats of scratch.
    const size_t bytes = sizeof(EkFftConfigReal) + (half >= 2 ? complexConfigBytes(half) : 0) +
                         2 * (static_cast<size_t>(half / 2) + half) * sizeof(float);
    auto* block = static_cast<char*>(malloc(bytes));
    if (!block)
        return nullptr;
    auto* config = new (block) EkFftConfigReal;
    config->n = n;
    char* next = block + sizeof(EkFftConfigReal);
    config->half = nullptr;
    if (half >= 2) {
        config->half = placeComplex(next, half);
        if (!config->half) {
            free(block);
            return nullptr;
        }
        next += complexConfigBytes(half);
    }
    config->splitTwiddles = reinterpret_cast<float*>(next);
    config->scratch = config->splitTwiddles + 2 * (half / 2);
    for (int i = 0; i < half / 2; ++i) {
        // The added 0.5 is a quarter turn, the factor -i. The table starts at k = 1, since the
        // kernels treat k = 0 separately: for n = 8 the first phase is -3/4 pi.
        const double phase = -M_PI * (static_cast<double>(i + 1) / half + 0.5);
        config->splitTwiddles[2 * i] = static_cast<float>(cos(phase));
        config->splitTwiddles[2 * i + 1] = static_cast<float>(sin(phase));
    }
    return config;
}

int EkFftLength(const EkFftConfigComplex* config)
{
    return config ? config->n : 0;
}

int EkFftLength(const EkFftConfigReal* config)
{
    return config ? config->n : 0;
}

bool EkFftComplexForward(EkFftConfigComplex* config, const float* input, float* output)
{
    if (!config || !config->supported)
        return false;
    std::copy(input, input + 2 * config->n, output);
    forwardInPlace(config, output);
    return true;
}

// The inverse as the conjugate of the forward transform of the conjugate.
bool EkFftComplexInverse(EkFftConfigComplex* config, const float* input, float* output)
{
    if (!config || !config->supported)
        return false;
    const int n = config->n;
    // Scaling while conjugating the input leaves only a sign change for the end.
    const float scale = 1.0f / n;
    for (int k = 0; k < n; ++k) {
        output[2 * k] = input[2 * k] * scale;
        output[2 * k + 1] = -input[2 * k + 1] * scale;
    }
    forwardInPlace(config, output);
    conjugate(output, n);
    return true;
}

bool EkFftRealForward(EkFftConfigReal* config, const float* input, float* output)
{
    if (!config || !isPowerOfTwo(config->n))
        return false;
    // Length 2 has no half configuration, so it is done by hand. Both samples are read before
    // writing, which allows output to be input.
    if (config->n == 2) {
        const float a = input[0], b = input[1];
        put<float>(output, 0, {a + b, 0.0f});
        put<float>(output, 1, {a - b, 0.0f});
        return true;
    }
    const int half = config->n / 2;
    float* packed = config->scratch;
    // Even samples serve as real parts and odd ones as imaginary parts. The result cannot be
    // refused, as half of a power of two from 4 up is again one. The output receives N + 2 floats,
    // 10 for N = 8.
    EkFftComplexForward(config->half, input, packed);
    realSplit<float>(half, config->splitTwiddles, packed,
                     [output](long k, Cx<float> value) { put(output, k, value); });
    return true;
}

bool EkFftRealInverse(EkFftConfigReal* config, float* input, float* output)
{
    if (!config || !isPowerOfTwo(config->n))
        return false;
    // Writes into the caller's spectrum, so the input is not constant.
    input[1] = 0.0f;
    if (config->n == 2) {
        // The real parts of X[0] and X[1]: 4 and 2 give back the samples 3 and 1.
        const float a = input[0], b = input[2];
        output[0] = (a + b) * 0.5f;
        output[1] = (a - b) * 0.5f;
        return true;
    }
    // Merged into the scratch first: the input may be the output.
    const int half = config->n / 2;
    float* packed = config->scratch;
    // Leaves the scaled conjugate of the packed spectrum, which is what the forward pass and final
    // conjugation need. The factor 1 / half and the kernel's own 0.5 together make 1 / N.
    realMerge<float>(
        half, config->splitTwiddles, [input](long k) { return at<float>(input, k); },
        1.0f / half, packed);
    forwardInPlace(config->half, packed);
    std::copy(packed, packed + config->n, output);
    conjugate(output, half);
    return true;
}

int EkOptimalDftSize(int n)
{
    static const int kSizes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    // Keeps the search below inside the table. 100 gives 128, 5000 gives 8192, and anything up to
    // 1 gives 1.
    if (n >= 8192)
        return -1;
    return *std::lower_bound(std::begin(kSizes), std::end(kSizes), n);
}
