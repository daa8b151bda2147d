#pragma once

#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

// The face hooks both face-shape warps share: the per-face matrices and
// points of the float arrays -100 and -110, the face model set of object
// parameter 100.
class CEkFaceWarpEffect : public CEkBaseWarpEffect {
protected:
    float faceMatrixValue(IEkEffectSettings* settings, int index) override;
    int faceMatrixValueCount(IEkEffectSettings* settings) override;
    float facePointValue(IEkEffectSettings* settings, int index) override;
    int facePointValueCount(IEkEffectSettings* settings) override;
    void faceModelSet(IEkEffectSettings* settings, CEkFxArbitraryDataFaceModel2DSet** set) override;
};
