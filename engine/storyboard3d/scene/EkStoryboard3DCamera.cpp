/*
 * Reads a scene camera from XML and composes its local transform from translation, rotation and
 * anchor, without scale. Parsing takes the id first, then the projection attributes, then the
 * paramSet child whose values the base class later turns into the transform.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

#include <algorithm>

void CEkStoryboard3DCamera::computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                                                  CEkMatrix4x4& matrix)
{
    composeTransform(EkStoryboard3DTransformNames(true, false, true), timeMs, vars, matrix);
}

void CEkStoryboard3DCamera::parse(CEkXmlStreamReader& reader)
{
    if (!readId(reader))
        return;
    const CEkStoryboardAttributes attributes(reader.attributes());
    selected = attributes.boolean("selected");
    attributes.readIf("projectionMode", projectionMode, {{"perspective", 0}, {"orthographic", 1}});
    attributes.readIf("nearPlane", nearPlane);
    attributes.readIf("farPlane", farPlane);
    // Clipping planes closer than this lose the depth buffer's precision.
    nearPlane = std::max(nearPlane, 0.1f);
    // Must follow the clamp of nearPlane, which it builds on: near 0 and far 0.5 end up as 0.1 and
    // 1.1.
    farPlane = std::max(farPlane, nearPlane + 1.0f);
    attributes.readIf("projectionPlaneAR", projectionPlaneAR);
    parseParamSetChildren(reader, "camera", CEkString::fromLatin1("camera"));
}
