/*
 * Computes a singular value decomposition by rotating pairs of rows until they are nearly
 * orthogonal. EkMatSvd lays the shorter side of A out as the first rows of a square work matrix X;
 * EkJacobiSvd rotates those rows, repeats the rotations in V, and takes the row lengths as W.
 * After sorting, completeBasis scales the rows to unit length and fills the null ones. EkMatSvd
 * then assigns X and V to U and Vt according to which side of A was longer.
 */
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/math/EkFloatMatrixSolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// A length above this has a finite reciprocal, so a row can be scaled by it; smaller ones count as
// null.
constexpr float kSmallestNormal = 1.1754944e-38f;

// The minimal-standard generator (Park and Miller).
class CEkMinimalStandardRandom {
public:
    explicit CEkMinimalStandardRandom(uint32_t seed)
    {
        m_state = seed & 0x7fffffffu;
        // A state of 0 would repeat for ever, and 2147483647 is 0 modulo itself; the state stays
        // in 1 to 2147483646.
        if (m_state == 0 || m_state == 2147483647u)
            m_state = 1;
    }
    uint32_t next()
    {
        m_state = static_cast<uint32_t>((static_cast<uint64_t>(m_state) * 16807u) % 2147483647u);
        return m_state;
    }

private:
    uint32_t m_state;
};

float dot(const float* a, const float* b, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

void rotate(float* a, float* b, int n, float c, float s)
{
    for (int i = 0; i < n; ++i) {
        const float x = a[i];
        const float y = b[i];
        a[i] = c * x + s * y;
        b[i] = c * y - s * x;
    }
}

void swapRows(float* a, float* b, int n)
{
    for (int i = 0; i < n; ++i)
        std::swap(a[i], b[i]);
}

void scaleRow(float* row, int n, float s)
{
    for (int i = 0; i < n; ++i)
        row[i] *= s;
}

// Rows k .. M - 1 of X (and null rows below) become unit vectors orthogonal
// to all earlier rows, drawn at random until one survives the projection.
void completeBasis(CEkFloatMatrix& X, const CEkFloatMatrix& W, int k, uint32_t seed)
{
    const int M = X.rows;
    CEkMinimalStandardRandom random(seed);
    for (int i = 0; i < M; ++i) {
        float* row = X.ptr(i, 0);
        float sd = i < k ? W.data[i] : 0.0f;
        for (int attempt = 0; !(sd > kSmallestNormal) && attempt < 100; ++attempt) {
            const float value = 1.0f / M;
            for (int j = 0; j < M; ++j)
                row[j] = (random.next() & 256) ? value : -value;
            // The second pass removes what rounding left of the earlier rows after the first.
            for (int pass = 0; pass < 2; ++pass) {
                for (int j = 0; j < i; ++j) {
                    const float* earlier = X.ptr(j, 0);
                    const float projection = dot(row, earlier, M);
                    for (int t = 0; t < M; ++t)
                        row[t] -= projection * earlier[t];
                }
                float absSum = 0.0f;
                for (int t = 0; t < M; ++t)
                    absSum += std::fabs(row[t]);
                // A candidate lying almost wholly in the span of the earlier rows is zeroed, so sd
                // becomes 0 and another attempt can start.
                scaleRow(row, M, absSum > 2.3841858e-05f ? 1.0f / absSum : 0.0f);
            }
            sd = std::sqrt(dot(row, row, M));
        }
        scaleRow(row, M, sd > kSmallestNormal ? 1.0f / sd : 0.0f);
    }
}

} // namespace

void EkJacobiSvd(CEkFloatMatrix& X, CEkFloatMatrix& W, CEkFloatMatrix& V, uint32_t seed)
{
    const int M = X.rows;
    const int k = W.rows;
    float* w = W.data;
    for (int i = 0; i < k; ++i) {
        w[i] = dot(X.ptr(i, 0), X.ptr(i, 0), M);
        std::fill(V.ptr(i, 0), V.ptr(i, 0) + k, 0.0f);
        V.ptr(i, 0)[i] = 1.0f;
    }
    const int maxSweeps = std::max(M, 30);
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        bool rotated = false;
        for (int i = 0; i < k - 1; ++i) {
            for (int j = i + 1; j < k; ++j) {
                float* xi = X.ptr(i, 0);
                float* xj = X.ptr(j, 0);
                const float a = w[i];
                const float b = w[j];
                float p = dot(xi, xj, M);
                // Skips pairs already orthogonal relative to their lengths, and NaN. Passing the
                // test means p is nonzero, so gamma below cannot be 0.
                if (!(std::fabs(p) > 2.3841858e-07f * std::sqrt(a * b)))
                    continue;
                p *= 2.0f;
                const float beta = a - b;
                const float gamma = std::hypot(p, beta);
                float c, s;
                // Each branch takes the root of a sum rather than a difference, avoiding
                // cancellation, and both leave the longer row at i. With a = b = 2 and dot product
                // 1, c = s = 0.7071 and the squared lengths become 3 and 1.
                if (beta < 0) {
                    s = std::sqrt((gamma - beta) * 0.5f / gamma);
                    c = p / (gamma * s * 2.0f);
                }
                else {
                    c = std::sqrt((gamma + beta) / (gamma * 2.0f));
                    s = p / (gamma * c * 2.0f);
                }
                rotate(xi, xj, M, c, s);
                w[i] = dot(xi, xi, M);
                w[j] = dot(xj, xj, M);
                // Keeps V times the starting rows equal to the current rows of X, up to rounding.
                rotate(V.ptr(i, 0), V.ptr(j, 0), k, c, s);
                rotated = true;
            }
        }
        if (!rotated)
            break;
    }
    for (int i = 0; i < k; ++i)
        w[i] = std::sqrt(dot(X.ptr(i, 0), X.ptr(i, 0), M));
    // Descending order puts null rows last, which completeBasis needs: it makes a row orthogonal
    // to earlier rows only.
    for (int i = 0; i < k - 1; ++i) {
        const int j = static_cast<int>(std::max_element(w + i, w + k) - w);
        if (j == i)
            continue;
        std::swap(w[i], w[j]);
        swapRows(X.ptr(i, 0), X.ptr(j, 0), M);
        swapRows(V.ptr(i, 0), V.ptr(j, 0), k);
    }
    completeBasis(X, W, k, seed);
}

void EkMatSvd(const CEkFloatMatrix& A, CEkFloatMatrix& W, CEkFloatMatrix& U, CEkFloatMatrix& Vt,
              uint32_t seed)
{
    const int m = A.rows;
    const int n = A.cols;
    const int k = std::min(m, n);
    const int M = std::max(m, n);
    W.create(k, 1, 1);
    CEkFloatMatrix V;
    V.create(k, k, 1);
    // Either way T has k rows of M floats: a 5 x 3 A gives a 3 x 5 T, and X is 5 x 5 with two null
    // rows.
    const CEkFloatMatrix T = m < n ? A.clone() : A.transposed();
    CEkFloatMatrix X;
    if (k == M) {
        X = T;
    }
    else {
        X.zeros(M, M, A.channels);
        if (X.data && T.data)
            memcpy(X.data, T.data, static_cast<size_t>(k) * M * sizeof(float));
    }
    if (!W.data || !V.data || !X.data)
        return;
    EkJacobiSvd(X, W, V, seed);
    // T equals V transposed times diag(W) times X. For m < n T is A itself; otherwise it is A
    // transposed, which swaps the roles of X and V.
    if (m < n) {
        U = V.transposed();
        Vt = X.clone();
    }
    else {
        U = X.transposed();
        Vt = V.clone();
    }
}

void EkMatSvd(const CEkFloatMatrix& A, CEkFloatMatrix& W, CEkFloatMatrix& U, CEkFloatMatrix& Vt)
{
    // The seed affects the filled-in vectors, not W.
    EkMatSvd(A, W, U, Vt, static_cast<uint32_t>(time(nullptr)));
}
