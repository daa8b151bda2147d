#include "engine/face/detector/EkEEModel.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/detector/EkDetectedFace.h"
#include "engine/face/detector/EkPdmModelFile.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "engine/face/math/EkFloatMatrixSolve.h"

#include <cmath>

namespace {

constexpr int kModes = CEkEEModel::kExpressionModes + CEkEEModel::kIdentityModes;
constexpr int kRows = CEkEEModel::kPoints * 3;
// Two successive shapes closer than this end a loop.
constexpr float kConvergedDistance = 2.0f;

// Head points whose x and y are taken from the finer 134-point set when it
// is there: (head point, extra point).
constexpr int kRefinedPoints[][2] = {{53, 14}, {54, 19}, {56, 7},  {57, 2},  {72, 16}, {73, 5},
                                     {59, 41}, {60, 36}, {62, 24}, {63, 29}, {75, 39}, {76, 27}};

CEkFloatMatrix columns(const CEkFloatMatrix& m, int first, int count)
{
    return m.copyRegion({first, 0, first + count - 1, m.rows - 1});
}

CEkFloatMatrix rows(const CEkFloatMatrix& m, int first, int count)
{
    return m.copyRegion({0, first, m.cols - 1, first + count - 1});
}

// diag(1 / v) of a 1 x n row of variances.
CEkFloatMatrix inverseVariances(const CEkFloatMatrix& v)
{
    CEkFloatMatrix reciprocal;
    reciprocal.create(v.rows, v.cols, 1);
    EkMatDivideScalarBy(1.0f, v, reciprocal);
    return EkMatDiag(reciprocal);
}

// One loop of the fit: coefficients c of basis B (with regulariser L) are
// moved towards target from start, until the shape settles.
CEkFloatMatrix fitModes(CEkFloatMatrix& c, const CEkFloatMatrix& B, const CEkFloatMatrix& L,
                        const CEkFloatMatrix& start, const CEkFloatMatrix& target, int iterations)
{
    const CEkFloatMatrix Bt = B.transposed();
    const CEkFloatMatrix normal = EkMatAdd(EkMatMultiply(Bt, B), L);
    CEkFloatMatrix shape = start.clone();
    for (int i = 0; i < iterations; ++i) {
        const CEkFloatMatrix previous = shape.clone();
        const CEkFloatMatrix residual = EkMatSubtract(target, shape);
        CEkFloatMatrix delta;
        // The solver overwrites its matrix with the factor.
        EkMatSolve(normal.clone(), EkMatMultiply(Bt, residual), delta);
        c += delta;
        shape = EkMatAdd(start, EkMatMultiply(B, c));
        if (EkMatDistance(shape, previous) < kConvergedDistance)
            break;
    }
    return shape;
}

} // namespace

bool CEkEEModel::read(int modelType, const char* path)
{
    type = modelType;
    if (modelType != 0)
        return false;
    if (!EkReadModelMatrices(meanShape, basis, eigenValues, path)) {
        CEkMessageLogger().critical() << "Failed to Read EE model with type " << modelType;
        return false;
    }
    return true;
}

bool CEkEEModel::sizesSupported() const
{
    return type == 0 && meanShape.rows == kRows && meanShape.cols == 1 && basis.rows == kRows &&
           basis.cols == kModes && eigenValues.rows == 1 && eigenValues.cols == kModes;
}

void CEkEEModel::processFaces(std::vector<SEkDetectedFace>& faces, int iterations) const
{
    for (SEkDetectedFace& face : faces)
        processFace(face, iterations);
}

void CEkEEModel::processFace(SEkDetectedFace& face, int iterations) const
{
    // Only the model sizes the fitting is written for; a face without a full
    // 3D set (no 3D fit ran) keeps its values.
    if (!sizesSupported() || face.landmarks3D.size() != size_t(kRows))
        return;
    CEkFloatMatrix target;
    target.create(kRows, 1, 1);
    for (int k = 0; k < kPoints; ++k)
        for (int axis = 0; axis < 3; ++axis)
            target.data[axis * kPoints + k] = face.landmarks3D[size_t(k * 3 + axis)];
    if (face.extraLandmarks3D.size() == 402) {
        for (const auto& pair : kRefinedPoints) {
            target.data[pair[0]] = face.extraLandmarks3D[size_t(3 * pair[1])];
            target.data[kPoints + pair[0]] = face.extraLandmarks3D[size_t(3 * pair[1] + 1)];
        }
    }
    for (long i = 0; i < target.count(); ++i)
        if (!std::isfinite(target.data[i]))
            return;

    CEkFloatMatrix coefficients;
    coefficients.zeros(basis.cols, 1, 1);
    fitCoefficients(coefficients, target, iterations);
    const float* c = coefficients.data;
    const int slots[kExpressionModes] = {17, 7, 0, 50, 49, 26, 25};
    for (int i = 0; i < kExpressionModes; ++i)
        face.eeValues[slots[i]] = c[i];
}

void CEkEEModel::fitCoefficients(CEkFloatMatrix& coefficients, const CEkFloatMatrix& target,
                                 int iterations) const
{
    CEkFloatMatrix cE = rows(coefficients, 0, kExpressionModes);
    CEkFloatMatrix cI = rows(coefficients, kExpressionModes, kIdentityModes);
    const CEkFloatMatrix BE = columns(basis, 0, kExpressionModes);
    const CEkFloatMatrix BI = columns(basis, kExpressionModes, kIdentityModes);
    const CEkFloatMatrix LE = inverseVariances(columns(eigenValues, 0, kExpressionModes));
    const CEkFloatMatrix LI =
        inverseVariances(columns(eigenValues, kExpressionModes, kIdentityModes));

    const CEkFloatMatrix base = fitModes(cI, BI, LI, meanShape, target, iterations);
    fitModes(cE, BE, LE, base, target, iterations);
    EkMatPaste(cE, coefficients, 0, 0);
    EkMatPaste(cI, coefficients, 0, kExpressionModes);
}
