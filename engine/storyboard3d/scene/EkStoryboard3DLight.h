/*
 * Declares a light whose type selects both its parameter set and its transform parameters.
 */
#pragma once

#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"

// A point or directional light; a scene holds at most three.
class CEkStoryboard3DLight : public CEkStoryboard3DObjectBase {
public:
    enum Type : int32_t { InvalidLight = -1, PointLight = 0, DirectionalLight = 1 };

    using CEkStoryboard3DObjectBase::CEkStoryboard3DObjectBase;

    int32_t kind() const override { return Light; }
    bool isInvalid() const override;
    void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                               CEkMatrix4x4& matrix) override;
    void parse(CEkXmlStreamReader& reader) override;

    // Set by parse before the first transform is composed; the base class caches its plan then and
    // does not look at the type again.
    int32_t lightType = PointLight;
};
