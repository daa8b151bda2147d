/*
 * Compares the singular value decomposition and the linear solver with NumPy and SciPy. A Python
 * script computes each reference in double from a float32 matrix and prints inputs and answers on
 * one line per case; the C++ side cuts that line up by offset and feeds the same inputs to the
 * code under test. The print order in the script and the offsets in the test must therefore stay
 * in step. Small hand-made cases cover refusals, seeding and the layout of the factor.
 */
#include "engine/face/math/EkFloatMatrixSolve.h"
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// Runs a numpy script once; each line it prints becomes one list of numbers.
std::vector<std::vector<float>> pythonLines(const std::string& script)
{
    // Starts nonzero, so a status that is not set counts as a failure.
    int status = -1;
    std::istringstream output(EkReadCommandOutput(EkPythonCommand(script), &status));
    // ASSERT macros cannot be used in a function that returns a value. A failing script is only
    // recorded here, and the callers' check of the line count stops the test before anything is
    // indexed.
    EXPECT_EQ(status, 0) << script;
    std::vector<std::vector<float>> lines;
    for (std::string line; std::getline(output, line);) {
        std::istringstream numbers(line);
        lines.emplace_back();
        // Reading ends at the first token that is not a number, which leaves the list short.
        // Callers compare its size before using offsets into it.
        for (double v; numbers >> v;)
            lines.back().push_back(static_cast<float>(v));
    }
    return lines;
}

CEkFloatMatrix matrixOf(int rows, int cols, const float* values)
{
    CEkFloatMatrix m;
    m.createCopy(rows, cols, 1, values);
    return m;
}

// A float32 matrix A of a seeded generator; rank-deficient ones repeat
// combinations of their first rows.
std::string numpyMatrix(int rows, int cols, int seed, bool rankDeficient)
{
    std::ostringstream script;
    // The four leading spaces are part of the Python: the caller places these lines under an "if
    // True:" header.
    script << "    A = np.random.default_rng(" << seed << ").standard_normal((" << rows << ", "
           << cols << ")).astype(np.float32)\n";
    // The last row becomes a combination of the first two, and with more than two rows the one
    // before it becomes a copy of the first. A 5 by 5 matrix keeps three independent rows that
    // way.
    if (rankDeficient)
        script << "    A[-1] = A[0] * 2 - A[1] * 0.5\n    A[-2 if A.shape[0] > 2 else -1] = A[0]\n";
    return script.str();
}

void expectOrthonormal(const CEkFloatMatrix& Q, const char* what)
{
    // Works on rows, so a caller that wants columns checked passes the transpose. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    for (int i = 0; i < Q.rows; ++i)
        for (int j = 0; j < Q.rows; ++j) {
            double dot = 0;
            for (int k = 0; k < Q.cols; ++k)
                dot += Q.ptr(i, k)[0] * Q.ptr(j, k)[0];
            ASSERT_NEAR(dot, i == j ? 1.0 : 0.0, 2e-4) << what << " rows " << i << ", " << j;
        }
}

} // namespace

// Singular values equal numpy's; the vectors of distinct values agree up to
// sign; U and Vt are orthonormal and rebuild A, also when A loses rank.
TEST(EkFloatMatrixSvd, AgreesWithNumpy)
{
    struct Case {
        int rows, cols;
        bool rankDeficient;
    };
    const Case cases[] = {{2, 3, false}, {3, 2, false}, {3, 3, false}, {37, 37, false},
                          {5, 5, true},  {4, 7, true},  {6, 3, true}};
    std::string script = "import numpy as np\n";
    // All cases go into one script, so Python starts once for the whole test.
    for (const Case& c : cases)
        script += "if True:\n" +
                  numpyMatrix(c.rows, c.cols, c.rows * 100 + c.cols, c.rankDeficient) +
                  "    U, s, Vt = np.linalg.svd(A.astype(np.float64))\n"
                  "    print(*A.ravel(), *s, *U.ravel(), *Vt.ravel())\n";
    const std::vector<std::vector<float>> lines = pythonLines(script);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t index = 0; index < lines.size(); ++index) {
        const Case& c = cases[index];
        const std::vector<float>& numbers = lines[index];
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) +
                     (c.rankDeficient ? " rank-deficient" : ""));
        const int k = std::min(c.rows, c.cols);
        // NumPy returns square U and Vt by default, so a 2 by 3 case prints 6 + 2 + 4 + 9 = 21
        // numbers: A, the singular values, U and Vt.
        ASSERT_EQ(numbers.size(), size_t(c.rows * c.cols + k + c.rows * c.rows + c.cols * c.cols));
        const float* a = numbers.data();
        const float* s = a + c.rows * c.cols;
        const float* u = s + k;
        const float* vt = u + c.rows * c.rows;
        const CEkFloatMatrix A = matrixOf(c.rows, c.cols, a);
        CEkFloatMatrix W, U, Vt;
        EkMatSvd(A, W, U, Vt, 12345);
        ASSERT_EQ(W.rows, k);
        ASSERT_EQ(U.rows, c.rows);
        ASSERT_EQ(U.cols, c.rows);
        ASSERT_EQ(Vt.rows, c.cols);
        ASSERT_EQ(Vt.cols, c.cols);
        // NumPy sorts singular values in descending order, so s[0] is the largest and sets the
        // scale of the permitted error.
        const float tolerance = 2e-4f * std::max(1.0f, s[0]);
        for (int i = 0; i < k; ++i)
            EXPECT_NEAR(W.data[i], s[i], tolerance) << "singular value " << i;
        for (int i = 0; i < k; ++i) {
            // A singular vector is fixed up to sign only when its value is nonzero and apart from
            // its neighbours. For values near zero or close together, another basis of the same
            // space is equally right, so those are left to the orthonormality and rebuild checks.
            if (s[i] < 1e-3f || (i > 0 && s[i - 1] - s[i] < 1e-2f) ||
                (i + 1 < k && s[i] - s[i + 1] < 1e-2f))
                continue;
            // One sign serves both the row of Vt and the column of U. Flipping the pair together
            // leaves their product unchanged, whereas flipping just one would not.
            const float sign = Vt.ptr(i, 0)[0] * vt[i * c.cols] < 0 ? -1.0f : 1.0f;
            for (int j = 0; j < c.cols; ++j)
                EXPECT_NEAR(Vt.ptr(i, j)[0], sign * vt[i * c.cols + j], 2e-3f);
            for (int j = 0; j < c.rows; ++j)
                EXPECT_NEAR(U.ptr(j, i)[0], sign * u[j * c.rows + i], 2e-3f);
        }
        expectOrthonormal(Vt, "Vt");
        // The columns of U are the vectors, hence the transpose. U is square, so columns beyond
        // the first k are checked as well.
        expectOrthonormal(U.transposed(), "U");
        // The product does not depend on the signs or on the basis chosen for equal values, so it
        // also covers vectors skipped above.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) {
                double sum = 0;
                for (int i = 0; i < k; ++i)
                    sum += U.ptr(r, i)[0] * W.data[i] * Vt.ptr(i, col)[0];
                EXPECT_NEAR(sum, a[r * c.cols + col], 1e-3f * std::max(1.0f, s[0]));
            }
    }
}

// The completion of a rank-deficient basis follows the seed it is given.
TEST(EkFloatMatrixSvd, CompletionFollowsItsSeed)
{
    // The second row is twice the first, so the rank is 1 and the matrix itself does not fix the
    // last two rows of Vt. Equal seeds must give exactly equal values there.
    const float a[6] = {1, 2, 3, 2, 4, 6};
    const CEkFloatMatrix A = matrixOf(2, 3, a);
    CEkFloatMatrix W1, U1, Vt1, W2, U2, Vt2;
    EkMatSvd(A, W1, U1, Vt1, 7);
    EkMatSvd(A, W2, U2, Vt2, 7);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Vt1.data[i], Vt2.data[i]);
    expectOrthonormal(Vt1, "Vt");
    EXPECT_NEAR(W1.data[1], 0.0f, 1e-5f);
}

TEST(EkFloatMatrixSolve, CholeskyAgreesWithScipyChoSolve)
{
    struct Case {
        int n, rhs;
    };
    const Case cases[] = {{3, 1}, {3, 3}, {6, 1}, {6, 3}, {20, 1}, {20, 3}};
    std::string script = "import numpy as np\nfrom scipy.linalg import cho_factor, cho_solve\n";
    for (const Case& c : cases) {
        const std::string n = std::to_string(c.n);
        // M times its transpose has no negative eigenvalues, and adding n times the identity lifts
        // them all to about n or more. The matrix is thus positive definite and the factorization
        // well conditioned.
        script +=
            "rng = np.random.default_rng(" + std::to_string(c.n * 10 + c.rhs) +
            ")\n"
            "M = rng.standard_normal((" +
            n + ", " + n +
            "))\n"
            "A = (M @ M.T + " +
            n + " * np.eye(" + n +
            ")).astype(np.float32)\n"
            "b = rng.standard_normal((" +
            n + ", " + std::to_string(c.rhs) +
            ")).astype(np.float32)\n"
            "x = cho_solve(cho_factor(A.astype(np.float64), lower=True), b.astype(np.float64))\n"
            "print(*A.ravel(), *b.ravel(), *x.ravel())\n";
    }
    const std::vector<std::vector<float>> lines = pythonLines(script);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t index = 0; index < lines.size(); ++index) {
        const int n = cases[index].n;
        const int rhs = cases[index].rhs;
        const std::vector<float>& numbers = lines[index];
        SCOPED_TRACE(std::to_string(n) + " unknowns, " + std::to_string(rhs) + " right-hand sides");
        // A, b and x follow each other: for 6 unknowns and 3 right-hand sides that is 36 + 18 + 18
        // = 72 numbers.
        ASSERT_EQ(numbers.size(), size_t(n * n + 2 * n * rhs));
        CEkFloatMatrix A = matrixOf(n, n, numbers.data());
        const CEkFloatMatrix b = matrixOf(n, rhs, numbers.data() + n * n);
        CEkFloatMatrix x;
        ASSERT_TRUE(EkMatSolve(A, b, x));
        ASSERT_EQ(x.rows, n);
        ASSERT_EQ(x.cols, rhs);
        for (int i = 0; i < n * rhs; ++i)
            EXPECT_NEAR(x.data[i], numbers[n * n + n * rhs + i], 1e-4f);
    }
}

TEST(EkFloatMatrixSolve, TwoByTwoByCramerAndRefusals)
{
    // The determinant is 2 * 3 - 1 * 1 = 5, so x is (3 * 3 - 1 * 5) / 5 = 0.8 and y is (2 * 5 - 1
    // * 3) / 5 = 1.4.
    const float a[4] = {2, 1, 1, 3};
    const float b[2] = {3, 5};
    CEkFloatMatrix x;
    ASSERT_TRUE(EkMatSolve(matrixOf(2, 2, a), matrixOf(2, 1, b), x));
    EXPECT_FLOAT_EQ(x.data[0], 0.8f);
    EXPECT_FLOAT_EQ(x.data[1], 1.4f);

    // The determinant is 1 * 4 - 2 * 2 = 0.
    const float singular[4] = {1, 2, 2, 4};
    EXPECT_FALSE(EkMatSolve(matrixOf(2, 2, singular), matrixOf(2, 1, b), x));

    // Not positive definite: false, x holds b.
    const float indefinite[9] = {1, 2, 0, 2, 1, 0, 0, 0, 1};
    const float b3[3] = {1, 2, 3};
    // The leading 2 by 2 block has determinant 1 - 4 = -3, so the second pivot is negative and has
    // no real root. Callers must look at the return value, since x is filled in even on failure.
    EXPECT_FALSE(EkMatSolve(matrixOf(3, 3, indefinite), matrixOf(3, 1, b3), x));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(x.data[i], b3[i]);

    // NaN input is refused rather than solved into NaN.
    float withNan[9] = {4, 1, 0, 1, 4, 1, 0, 1, 4};
    // This is the middle diagonal element. Every ordered comparison with NaN is false, so a pivot
    // check written as "too small" would let it through.
    withNan[4] = NAN;
    EXPECT_FALSE(EkMatSolve(matrixOf(3, 3, withNan), matrixOf(3, 1, b3), x));
}

TEST(EkFloatMatrixSolve, CholeskyLeavesTheFactorInTheLowerTriangle)
{
    float a[9] = {4, 2, 0, 2, 5, 1, 0, 1, 3};
    // No right-hand side is passed, so only the factorization is tested. By hand: sqrt(4) = 2, 2 /
    // 2 = 1, sqrt(5 - 1) = 2 and (1 - 0 * 1) / 2 = 0.5.
    ASSERT_TRUE(EkCholesky(a, 3, 3, nullptr, 0, 0));
    EXPECT_FLOAT_EQ(a[0], 2.0f);
    EXPECT_FLOAT_EQ(a[3], 1.0f);
    EXPECT_FLOAT_EQ(a[4], 2.0f);
    EXPECT_FLOAT_EQ(a[7], 0.5f);
    EXPECT_EQ(a[1], 2.0f) << "upper triangle untouched";
}
