/*
 * Reads a point or directional light and composes its transform. The light type must be known
 * before the children are read, since it names the effect type for the paramSet, and it later
 * decides whether rotation takes part in the transform.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DLight.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

bool CEkStoryboard3DLight::isInvalid() const
{
    return lightType == InvalidLight || CEkStoryboard3DObjectBase::isInvalid();
}

void CEkStoryboard3DLight::computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                                                 CEkMatrix4x4& matrix)
{
    // A point light shines everywhere alike: only its position counts.
    composeTransform(EkStoryboard3DTransformNames(lightType == DirectionalLight, false, false),
                     timeMs, vars, matrix);
}

void CEkStoryboard3DLight::parse(CEkXmlStreamReader& reader)
{
    if (!readId(reader))
        return;
    const CEkStoryboardAttributes attributes(reader.attributes());
    selected = attributes.boolean("selected");
    if (attributes.has("type")) {
        // Without a type attribute the light stays a point light; an unknown word gives
        // InvalidLight, which makes isInvalid true so that the scene drops the object.
        lightType = attributes.keyword(
            "type", {{"point", PointLight}, {"directional", DirectionalLight}}, InvalidLight);
        if (lightType == InvalidLight) {
            ekCritical() << "Invalid light type " << attributes.value("type");
            reader.skipCurrentElement();
            return;
        }
    }
    parseParamSetChildren(
        reader, "light",
        CEkString::fromLatin1(lightType == PointLight ? "pointLight" : "directionalLight"));
}
