#pragma once

#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"

// A camera of a 3D scene: one is the view camera the scene is seen through.
class CEkStoryboard3DCamera : public CEkStoryboard3DObjectBase {
public:
    using CEkStoryboard3DObjectBase::CEkStoryboard3DObjectBase;

    int32_t kind() const override { return Camera; }
    void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                               CEkMatrix4x4& matrix) override;
    void parse(CEkXmlStreamReader& reader) override;

    int32_t projectionMode = 0; // 0 perspective, 1 orthographic
    float nearPlane = 1.0f;     // never below 0.1
    float farPlane = 10000.0f;  // never below nearPlane + 1
    bool isViewerCamera = false;
    float projectionPlaneAR = 0.0f;
};
