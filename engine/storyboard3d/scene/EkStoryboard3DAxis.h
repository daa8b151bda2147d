#pragma once

#include "engine/storyboard3d/scene/EkStoryboard3DObjectBase.h"

// An invisible object that only carries a transform, a parent for links.
class CEkStoryboard3DAxis : public CEkStoryboard3DObjectBase {
public:
    using CEkStoryboard3DObjectBase::CEkStoryboard3DObjectBase;

    int32_t kind() const override { return Axis; }
    void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                               CEkMatrix4x4& matrix) override;
    void parse(CEkXmlStreamReader& reader) override;
};
