#include "engine/storyboard3d/scene/EkStoryboard3DAxis.h"

void CEkStoryboard3DAxis::computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                                                CEkMatrix4x4& matrix)
{
    composeTransform(EkStoryboard3DTransformNames(true, true, true), timeMs, vars, matrix);
}

void CEkStoryboard3DAxis::parse(CEkXmlStreamReader& reader)
{
    // Axes have no "selected": they are never picked in the authoring tool.
    if (readId(reader))
        parseParamSetChildren(reader, "axis", CEkString::fromLatin1("axis"));
}
