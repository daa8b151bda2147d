#pragma once

#include "engine/face/math/EkFloatMatrix.h"

#include <vector>

struct SEkDetectedFace;

// The linear expression model over the 106-point head: a mean shape (318 x 1,
// planar), 7 expression modes followed by 30 identity modes (318 x 37) and
// their variances (1 x 37). Fitting a face's 3D landmarks gives the 7
// expression coefficients, which become 7 of its EE values.
class CEkEEModel {
public:
    static constexpr int kExpressionModes = 7;
    static constexpr int kIdentityModes = 30;
    static constexpr int kPoints = 106;

    // Type 0 reads a model file (resource paths included); other types are
    // not known and fail silently.
    bool read(int modelType, const char* path);

    void processFaces(std::vector<SEkDetectedFace>& faces, int iterations) const;
    // Fits one face from zero coefficients and writes its 7 EE values. A
    // face without 106 finite 3D points keeps its values.
    void processFace(SEkDetectedFace& face, int iterations) const;
    // Identity modes first against the mean, then expression modes against
    // the identity-fitted shape, each by regularised Gauss-Newton steps.
    void fitCoefficients(CEkFloatMatrix& coefficients, const CEkFloatMatrix& target,
                         int iterations) const;

    CEkFloatMatrix meanShape;
    CEkFloatMatrix basis;
    CEkFloatMatrix eigenValues;
    int type = 0;

private:
    bool sizesSupported() const;
};
