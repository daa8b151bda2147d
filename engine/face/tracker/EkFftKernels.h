#pragma once

// Internal to the tracker's transforms: the configurations behind the 1-D
// handles, and the kernels shared by the 1-D and the 2-D transforms. The
// kernels are templates over V, the type of one real value: float for one
// sequence of interleaved complex values, or EkFftLanes for kEkFftLanes
// sequences side by side, where element j holds the real parts of all lanes
// in one vector and their imaginary parts in the next. The lanes let the
// 2-D passes transform four rows or columns in each vector instruction.

#include "engine/face/tracker/EkFft.h"

#include <utility>

struct EkFftConfigComplex {
    int n;
    bool supported;
    int factors[kEkFftFactorListSize];
    float* twiddles; // exp(-2 pi i k / N), k < N, interleaved
    float* scratch;  // N complex values
};

// A real transform of length N runs as a complex one of N/2 over the
// even/odd pairs, then splits the halves with N/4 extra twiddles.
struct EkFftConfigReal {
    int n;
    EkFftConfigComplex* half; // inside the same block; null for N = 2
    float* splitTwiddles;     // -i exp(-2 pi i k / N), k = 1 .. N/4, interleaved
    float* scratch;           // N/2 complex values
};

// One SSE register: wider generic vectors are split by the compiler, and
// their scalar broadcasts go through memory.
constexpr int kEkFftLanes = 4;
typedef float EkFftLanes __attribute__((vector_size(kEkFftLanes * sizeof(float))));

namespace EkFftKernels {

template <typename V>
struct Cx {
    V re, im;
};

template <typename V>
inline Cx<V> operator+(Cx<V> a, Cx<V> b)
{
    return {a.re + b.re, a.im + b.im};
}

template <typename V>
inline Cx<V> operator-(Cx<V> a, Cx<V> b)
{
    return {a.re - b.re, a.im - b.im};
}

template <typename V>
inline Cx<V> conj(Cx<V> a)
{
    return {a.re, -a.im};
}

template <typename V>
inline Cx<V> scaled(Cx<V> a, float f)
{
    return {a.re * f, a.im * f};
}

// a times the twiddle at t (interleaved real, imaginary).
template <typename V>
inline Cx<V> twiddled(Cx<V> a, const float* t)
{
    return {a.re * t[0] - a.im * t[1], a.re * t[1] + a.im * t[0]};
}

// One twiddle in every lane, made once outside a butterfly loop.
template <typename V>
inline Cx<V> splat(const float* t)
{
    V re{}, im{};
    re += t[0];
    im += t[1];
    return {re, im};
}

template <typename V>
inline Cx<V> operator*(Cx<V> a, Cx<V> w)
{
    return {a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re};
}

// a times the conjugate of the twiddle at t.
template <typename V>
inline Cx<V> twiddledConj(Cx<V> a, const float* t)
{
    return {a.re * t[0] + a.im * t[1], a.im * t[0] - a.re * t[1]};
}

template <typename V>
inline Cx<V> at(const V* data, long j)
{
    return {data[2 * j], data[2 * j + 1]};
}

template <typename V>
inline void put(V* data, long j, Cx<V> value)
{
    data[2 * j] = value.re;
    data[2 * j + 1] = value.im;
}

// One Stockham radix-4 stage (decimation in frequency) of a sub-length n at
// stride s (n s = N), from x into y. Writing in place is safe when n is 4.
template <typename V>
void radix4Stage(long n, long s, const float* twiddles, const V* x, V* y)
{
    const long n1 = n / 4;
    for (long p = 0; p < n1; ++p) {
        const Cx<V> w1 = splat<V>(twiddles + 2 * p * s);
        const Cx<V> w2 = splat<V>(twiddles + 4 * p * s);
        const Cx<V> w3 = splat<V>(twiddles + 6 * p * s);
        const V* in = x + 2 * s * p;
        V* out = y + 2 * s * 4 * p;
        for (long q = 0; q < s; ++q) {
            const Cx<V> a = at(in, q);
            const Cx<V> b = at(in, q + s * n1);
            const Cx<V> c = at(in, q + 2 * s * n1);
            const Cx<V> d = at(in, q + 3 * s * n1);
            const Cx<V> apc = a + c, amc = a - c, bpd = b + d, bmd = b - d;
            // i (b - d)
            const Cx<V> ibmd{-bmd.im, bmd.re};
            put(out, q, apc + bpd);
            put(out, q + s, (amc - ibmd) * w1);
            put(out, q + 2 * s, (apc - bpd) * w2);
            put(out, q + 3 * s, (amc + ibmd) * w3);
        }
    }
}

// The last radix-2 stage of an odd power of two (in place when x is y).
template <typename V>
void radix2Last(long s, const V* x, V* y)
{
    for (long q = 0; q < s; ++q) {
        const Cx<V> a = at(x, q);
        const Cx<V> b = at(x, q + s);
        put(y, q, a + b);
        put(y, q + s, a - b);
    }
}

// Unscaled forward complex transform of N (a power of two) values in x,
// with y as the other buffer of the ping-pong; the result ends in x.
template <typename V>
void forward(long N, const float* twiddles, V* x, V* y)
{
    long n = N, s = 1;
    V* from = x;
    V* to = y;
    for (; n > 4; n /= 4, s *= 4) {
        radix4Stage(n, s, twiddles, from, to);
        std::swap(from, to);
    }
    // The last stage works element by element, so it may end in x in place.
    if (n == 4)
        radix4Stage(n, s, twiddles, from, x);
    else if (n == 2)
        radix2Last(s, from, x);
}

// From the transform Z of the N/2 even/odd pairs of a real sequence (M =
// N/2 values) to its half spectrum X[0 .. M], handed to store(k, X[k]).
template <typename V, typename Store>
void realSplit(long M, const float* split, const V* z, Store store)
{
    const Cx<V> dc = at(z, 0);
    const V zero = dc.re - dc.re;
    store(0, Cx<V>{dc.re + dc.im, zero});
    store(M, Cx<V>{dc.re - dc.im, zero});
    for (long k = 1; k <= M / 2; ++k) {
        const Cx<V> fpk = at(z, k);
        const Cx<V> fpnk = conj(at(z, M - k));
        const Cx<V> f1k = fpk + fpnk;
        const Cx<V> tw = twiddled(fpk - fpnk, split + 2 * (k - 1));
        store(k, scaled(f1k + tw, 0.5f));
        store(M - k, scaled(conj(f1k - tw), 0.5f));
    }
}

// The opposite of realSplit: from X[0 .. M] (load(k); the imaginary parts
// of X[0] and X[M] are not used) to the conjugate of Z times scale, so that
// a forward transform and a conjugation give scale times M times the
// inverse transform of Z.
template <typename V, typename Load>
void realMerge(long M, const float* split, Load load, float scale, V* z)
{
    const V first = load(0).re, last = load(M).re;
    const float half = 0.5f * scale;
    put(z, 0, Cx<V>{(first + last) * half, (last - first) * half});
    for (long k = 1; k <= M / 2; ++k) {
        const Cx<V> fk = load(k);
        const Cx<V> fnkc = conj(load(M - k));
        const Cx<V> fek = fk + fnkc;
        const Cx<V> fok = twiddledConj(fk - fnkc, split + 2 * (k - 1));
        put(z, k, scaled(conj(fek + fok), half));
        put(z, M - k, scaled(fek - fok, half));
    }
}

} // namespace EkFftKernels
