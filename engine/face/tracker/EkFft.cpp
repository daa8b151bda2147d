#include "engine/face/tracker/EkFft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using Complex = std::complex<float>;

// Plain complex product: std::complex's operator* checks for NaN and
// infinity and calls out of line, which dominates a transform's time.
inline Complex mul(Complex a, Complex b)
{
    return Complex(a.real() * b.real() - a.imag() * b.imag(),
                   a.real() * b.imag() + a.imag() * b.real());
}

bool isPowerOfTwo(int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

} // namespace

struct EkFftConfigComplex {
    int n;
    bool supported;
    int factors[kEkFftFactorListSize];
    Complex* twiddles; // exp(-2 pi i k / N), k < N
    Complex* scratch;  // N values, for in-place calls
};

// A real transform of length N runs as a complex one of N/2 over the
// even/odd pairs, then splits the halves with N/4 extra twiddles.
struct EkFftConfigReal {
    int n;
    EkFftConfigComplex* half; // inside the same block; null for N = 2
    Complex* splitTwiddles;
    Complex* scratch; // N/2 values
};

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
    const int total = stages == 0 ? 1 : factors[2] * factors[3];
    factors[0] = stages;
    factors[1] = total / last;
    factors[2 + 2 * stages] = unusual ? 1 : 0;
    return true;
}

namespace {

size_t complexConfigBytes(int n)
{
    return sizeof(EkFftConfigComplex) + 2 * static_cast<size_t>(n) * sizeof(Complex);
}

// Builds a complex configuration inside memory the caller allocated.
EkFftConfigComplex* placeComplex(void* memory, int n)
{
    auto* config = new (memory) EkFftConfigComplex;
    config->n = n;
    if (!EkFftFactorize(n, config->factors))
        return nullptr;
    config->supported = isPowerOfTwo(n);
    config->twiddles = reinterpret_cast<Complex*>(config + 1);
    config->scratch = config->twiddles + n;
    for (int k = 0; k < n; ++k) {
        const float phase = static_cast<float>(-2.0 * M_PI * k / n);
        config->twiddles[k] = Complex(cosf(phase), sinf(phase));
    }
    return config;
}

template <bool Inverse>
Complex twiddle(const EkFftConfigComplex* config, long index)
{
    const Complex t = config->twiddles[index];
    return Inverse ? std::conj(t) : t;
}

template <bool Inverse>
void butterfly2(Complex* out, long fstride, const EkFftConfigComplex* config, int m)
{
    for (int u = 0; u < m; ++u) {
        const Complex t = mul(out[u + m], twiddle<Inverse>(config, u * fstride));
        out[u + m] = out[u] - t;
        out[u] += t;
    }
}

template <bool Inverse>
void butterfly4(Complex* out, long fstride, const EkFftConfigComplex* config, int m)
{
    for (int u = 0; u < m; ++u) {
        const Complex s0 = mul(out[u + m], twiddle<Inverse>(config, u * fstride));
        const Complex s1 = mul(out[u + 2 * m], twiddle<Inverse>(config, 2 * u * fstride));
        const Complex s2 = mul(out[u + 3 * m], twiddle<Inverse>(config, 3 * u * fstride));
        const Complex s5 = out[u] - s1;
        const Complex a = out[u] + s1;
        const Complex s3 = s0 + s2;
        const Complex s4 = s0 - s2;
        // Multiplying by -i (forward) or +i (inverse).
        const Complex rotated =
            Inverse ? Complex(-s4.imag(), s4.real()) : Complex(s4.imag(), -s4.real());
        out[u + 2 * m] = a - s3;
        out[u] = a + s3;
        out[u + m] = s5 + rotated;
        out[u + 3 * m] = s5 - rotated;
    }
}

// The radix-8 stage only ever comes last (m = 1): an 8-point DFT as two
// 4-point DFTs of the even and odd values joined by radix 2.
template <bool Inverse>
void butterfly8(Complex* out)
{
    const float h = static_cast<float>(M_SQRT1_2);
    const float sign = Inverse ? 1.0f : -1.0f;
    const Complex w[4] = {{1, 0}, {h, sign * h}, {0, sign}, {-h, sign * h}};
    const auto dft4 = [&](Complex a, Complex b, Complex c, Complex d, Complex* r) {
        const Complex s0 = a + c, s1 = a - c, s2 = b + d, s3 = b - d;
        const Complex rotated =
            Inverse ? Complex(-s3.imag(), s3.real()) : Complex(s3.imag(), -s3.real());
        r[0] = s0 + s2;
        r[1] = s1 + rotated;
        r[2] = s0 - s2;
        r[3] = s1 - rotated;
    };
    Complex even[4], odd[4];
    dft4(out[0], out[2], out[4], out[6], even);
    dft4(out[1], out[3], out[5], out[7], odd);
    for (int k = 0; k < 4; ++k) {
        const Complex t = mul(odd[k], w[k]);
        out[k] = even[k] + t;
        out[k + 4] = even[k] - t;
    }
}

// Decimation in time along the factor list; the first stage processed (the
// deepest) reads the input with its stride and applies the inverse scaling.
template <bool Inverse>
void transformStage(Complex* out, const Complex* in, long fstride, const int* pair,
                    const EkFftConfigComplex* config, float scale)
{
    const int p = pair[0];
    const int m = pair[1];
    Complex* const begin = out;
    Complex* const end = out + static_cast<long>(p) * m;
    if (m == 1) {
        for (; out != end; ++out, in += fstride)
            *out = Inverse ? *in * scale : *in;
    }
    else {
        for (; out != end; out += m, in += fstride)
            transformStage<Inverse>(out, in, fstride * p, pair + 2, config, scale);
    }
    out = begin;
    if (p == 2)
        butterfly2<Inverse>(out, fstride, config, m);
    else if (p == 4)
        butterfly4<Inverse>(out, fstride, config, m);
    else
        butterfly8<Inverse>(out);
}

template <bool Inverse>
bool complexTransform(EkFftConfigComplex* config, const float* input, float* output)
{
    if (!config || !config->supported)
        return false;
    const Complex* in = reinterpret_cast<const Complex*>(input);
    if (input == output) {
        std::copy(in, in + config->n, config->scratch);
        in = config->scratch;
    }
    transformStage<Inverse>(reinterpret_cast<Complex*>(output), in, 1, config->factors + 2, config,
                            1.0f / config->n);
    return true;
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
    const size_t bytes = sizeof(EkFftConfigReal) + (half >= 2 ? complexConfigBytes(half) : 0) +
                         (static_cast<size_t>(half / 2) + half) * sizeof(Complex);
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
    config->splitTwiddles = reinterpret_cast<Complex*>(next);
    config->scratch = config->splitTwiddles + half / 2;
    for (int i = 0; i < half / 2; ++i) {
        const double phase = -M_PI * (static_cast<double>(i + 1) / half + 0.5);
        config->splitTwiddles[i] =
            Complex(static_cast<float>(cos(phase)), static_cast<float>(sin(phase)));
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
    return complexTransform<false>(config, input, output);
}

bool EkFftComplexInverse(EkFftConfigComplex* config, const float* input, float* output)
{
    return complexTransform<true>(config, input, output);
}

bool EkFftRealForward(EkFftConfigReal* config, const float* input, float* output)
{
    if (!config || !isPowerOfTwo(config->n))
        return false;
    Complex* out = reinterpret_cast<Complex*>(output);
    if (config->n == 2) {
        const float a = input[0], b = input[1];
        out[0] = Complex(a + b, 0.0f);
        out[1] = Complex(a - b, 0.0f);
        return true;
    }
    const int half = config->n / 2;
    Complex* packed = config->scratch;
    EkFftComplexForward(config->half, input, reinterpret_cast<float*>(packed));
    const Complex dc = packed[0];
    out[0] = Complex(dc.real() + dc.imag(), 0.0f);
    out[half] = Complex(dc.real() - dc.imag(), 0.0f);
    for (int k = 1; k <= half / 2; ++k) {
        const Complex fpk = packed[k];
        const Complex fpnk = std::conj(packed[half - k]);
        const Complex f1k = fpk + fpnk;
        const Complex tw = mul(fpk - fpnk, config->splitTwiddles[k - 1]);
        out[k] = 0.5f * (f1k + tw);
        out[half - k] = 0.5f * std::conj(f1k - tw);
    }
    return true;
}

bool EkFftRealInverse(EkFftConfigReal* config, float* input, float* output)
{
    if (!config || !isPowerOfTwo(config->n))
        return false;
    Complex* in = reinterpret_cast<Complex*>(input);
    in[0] = Complex(in[0].real(), 0.0f);
    if (config->n == 2) {
        const float a = in[0].real(), b = in[1].real();
        output[0] = (a + b) * 0.5f;
        output[1] = (a - b) * 0.5f;
        return true;
    }
    const int half = config->n / 2;
    Complex* packed = config->scratch;
    // The complex inverse scales by 1 / (N/2); the halves carry the other 1/2.
    packed[0] = 0.5f * Complex(in[0].real() + in[half].real(), in[0].real() - in[half].real());
    for (int k = 1; k <= half / 2; ++k) {
        const Complex fk = in[k];
        const Complex fnkc = std::conj(in[half - k]);
        const Complex fek = fk + fnkc;
        const Complex fok = mul(fk - fnkc, std::conj(config->splitTwiddles[k - 1]));
        packed[k] = 0.5f * (fek + fok);
        packed[half - k] = 0.5f * std::conj(fek - fok);
    }
    return EkFftComplexInverse(config->half, reinterpret_cast<float*>(packed), output);
}

int EkOptimalDftSize(int n)
{
    static const int kSizes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    if (n >= 8192)
        return -1;
    return *std::lower_bound(std::begin(kSizes), std::end(kSizes), n);
}
