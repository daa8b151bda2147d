/*
 * Solves linear systems, either by a closed formula for 2 x 2 with one right-hand side or by
 * factoring the matrix in place. On the factoring path the right-hand side is first copied into x,
 * which the solver then overwrites with the solution. Both paths accumulate in double and round to
 * float when storing.
 */
#include "engine/face/math/EkFloatMatrixSolve.h"

#include "engine/face/math/EkFloatMatrix.h"

#include <cfloat>
#include <cmath>

bool EkMatSolve(const CEkFloatMatrix& A, const CEkFloatMatrix& b, CEkFloatMatrix& x)
{
    x.create(A.cols, b.cols, 1);
    if (!x.data || !A.data || !b.data)
        return false;
    if (A.rows == 2 && A.cols == 2 && b.cols == 1) {
        const float* a = A.data;
        // For A = [2 1; 1 3] and b = (3, 5), det is 5 and x is (0.8, 1.4).
        const double det = static_cast<double>(a[3]) * a[0] - static_cast<double>(a[2]) * a[1];
        if (det == 0.0)
            return false;
        const double inverse = 1.0 / det;
        x.data[1] = static_cast<float>(
            (static_cast<double>(b.data[1]) * a[0] - static_cast<double>(b.data[0]) * a[2]) *
            inverse);
        x.data[0] = static_cast<float>(
            (static_cast<double>(b.data[0]) * a[3] - static_cast<double>(b.data[1]) * a[1]) *
            inverse);
        return true;
    }
    b.copyTo(x);
    return EkCholesky(A.data, A.cols, A.cols, x.data, x.cols, x.cols);
}

bool EkCholesky(float* A, int aStep, int m, float* B, int bStep, int n)
{
    // Only the lower triangle is read or written. Until the final loop the diagonal holds
    // reciprocals, so divisions become multiplications: A = [4 2; 2 5] stores 0.5, 1 and 0.5. A
    // refusal returns midway, with A possibly partly overwritten.
    const auto L = [A, aStep](int i, int j) -> float& {
        return A[static_cast<long>(i) * aStep + j];
    };
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < i; ++j) {
            double s = L(i, j);
            for (int k = 0; k < j; ++k)
                s -= L(i, k) * L(j, k);
            L(i, j) = static_cast<float>(s * L(j, j));
        }
        double s = L(i, i);
        for (int k = 0; k < i; ++k)
            s -= static_cast<double>(L(i, k)) * L(i, k);
        // Also refuses NaN, which compares false to everything.
        if (!(s >= FLT_EPSILON))
            return false;
        L(i, i) = static_cast<float>(1.0 / std::sqrt(s));
    }
    if (B) {
        const auto X = [B, bStep](int i, int j) -> float& {
            return B[static_cast<long>(i) * bStep + j];
        };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < m; ++i) {
                double s = X(i, j);
                for (int k = 0; k < i; ++k)
                    s -= L(i, k) * X(k, j);
                X(i, j) = static_cast<float>(s * L(i, i));
            }
            // Back substitution with L transposed, hence L(k, i) instead of L(i, k).
            for (int i = m - 1; i >= 0; --i) {
                double s = X(i, j);
                for (int k = i + 1; k < m; ++k)
                    s -= L(k, i) * X(k, j);
                X(i, j) = static_cast<float>(s * L(i, i));
            }
        }
    }
    for (int i = 0; i < m; ++i)
        L(i, i) = 1.0f / L(i, i);
    return true;
}
