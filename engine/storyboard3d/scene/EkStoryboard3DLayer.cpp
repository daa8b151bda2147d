/*
 * Reads a drawn layer and decides whether it can be used. Attributes come first, because the
 * geometry type picks the effect type under which geometryParamSet is read. Effects the document
 * leaves out are then created with defaults, and last of all a geometry file may be turned into an
 * imported model. The image source is kept only as an id here; the scene resolves it to a pointer
 * once its tables are read.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

// ImportedModel has no case and would yield "plane", so the name has to be asked for while the
// type is still GeometryFile.
CEkString EkStoryboard3DGeometryEffectName(int32_t geometryType)
{
    switch (geometryType) {
    case CEkStoryboard3DLayer::BilinearSurface:
        return CEkString::fromLatin1("bilinearSurface");
    case CEkStoryboard3DLayer::BicubicSurface:
        return CEkString::fromLatin1("bicubicSurface");
    case CEkStoryboard3DLayer::Cube:
        return CEkString::fromLatin1("cube");
    case CEkStoryboard3DLayer::Sphere:
        return CEkString::fromLatin1("sphere");
    case CEkStoryboard3DLayer::GeometryFile:
        return CEkString::fromLatin1("geometryLoader");
    default:
        return CEkString::fromLatin1("plane");
    }
}

CEkStoryboard3DLayer::CEkStoryboard3DLayer(CEkStoryboard3DScene* owner)
    : CEkStoryboard3DObjectBase(owner)
{
}

// Out of line because geometryEffect points to a type the header only forward-declares.
CEkStoryboard3DLayer::~CEkStoryboard3DLayer() = default;

bool CEkStoryboard3DLayer::isInvalid() const
{
    // A layer without a geometryType attribute keeps NoGeometry and fails here, even though parse
    // gives it a default "plane" effect.
    return CEkStoryboard3DObjectBase::isInvalid() || geometryType == NoGeometry ||
           !geometryEffect || geometryEffect->isUnknownEffect();
}

void CEkStoryboard3DLayer::computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                                                 CEkMatrix4x4& matrix)
{
    composeTransform(EkStoryboard3DTransformNames(true, true, true), timeMs, vars, matrix);
}

void CEkStoryboard3DLayer::parse(CEkXmlStreamReader& reader)
{
    if (!readId(reader))
        return;
    const CEkStoryboardAttributes attributes(reader.attributes());
    selected = attributes.boolean("selected");
    if (attributes.has("geometryType")) {
        geometryType = scene->environment->geometryTypeFromName(attributes.text("geometryType"));
        // Returning here leaves NoGeometry in place, so isInvalid reports the layer and the scene
        // discards it. The element is skipped to keep the reader in step with the siblings that
        // follow.
        if (geometryType == NoGeometry) {
            ekCritical("Invalid geometry type!");
            reader.skipCurrentElement();
            return;
        }
    }
    readAttributes(reader);
    EkForEachXmlChild(reader, CEkLatin1String("layer"), [&](const CEkString& child) {
        if (child == CEkLatin1String("paramSet"))
            parseParamSet(reader, CEkString::fromLatin1("layer"));
        else if (child == CEkLatin1String("geometryParamSet"))
            parseGeometryParamSet(reader);
        else
            reader.skipCurrentElement();
    });
    if (!internalEffect)
        internalEffect = createInternalEffect(CEkString::fromLatin1("layer"));
    // Also reached when a geometryParamSet was read but its effect was unknown. It runs before the
    // switch to ImportedModel below, which needs this effect to look up modelFile.
    if (!geometryEffect)
        geometryEffect = createInternalEffect(EkStoryboard3DGeometryEffectName(geometryType));
    // Only ".cge" files are geometry files; any other model goes to the
    // model importer.
    if (geometryType == GeometryFile && geometryEffect &&
        !geometryEffect->getStringParamAtStart(CEkString::fromLatin1("modelFile"), nullptr)
             .endsWith(CEkLatin1String(".cge"), CaseInsensitive))
        geometryType = ImportedModel;
}

// Attributes that are absent leave the member defaults as they are, which is why the booleans that
// default to true or matter when missing are guarded by has.
void CEkStoryboard3DLayer::readAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    sourceId = attributes.text("source");
    attributes.readIf("shadingMode", shadingMode, {{"noShading", 0}, {"standard", 1}});
    if (attributes.has("blendingMode"))
        blendingMode = scene->environment->blendingModeFromName(attributes.text("blendingMode"));
    if (attributes.has("drawFront"))
        drawFront = attributes.boolean("drawFront");
    if (attributes.has("drawBack"))
        drawBack = attributes.boolean("drawBack");
    selected = attributes.boolean("selected");
    if (attributes.has("expectedAR")) {
        static const struct {
            const char* name;
            float ratio;
        } kRatios[] = {{"16v9", 16.0f / 9.0f}, {"1v1", 1.0f},  {"9v16", 0.5625f},
                       {"4v3", 4.0f / 3.0f},   {"3v4", 0.75f}, {"18v9", 2.0f},
                       {"9v18", 0.5f}};
        // A name outside the table leaves expectedAR at 0, and the world transform is then not
        // stretched. "18v9" gives 2.0.
        for (const auto& ratio : kRatios)
            if (CEkLatin1String(ratio.name) == attributes.value("expectedAR"))
                expectedAR = ratio.ratio;
    }
    if (attributes.has("polygonOffset")) {
        const CEkString text = attributes.text("polygonOffset");
        const std::vector<CEkStringRef> parts = text.splitRef(CEkChar(','), SkipEmptyParts);
        // Both numbers or neither: "1.5,2" sets factor 1.5 and units 2, while "1.5" alone changes
        // nothing.
        if (parts.size() == 2) {
            polygonOffsetFactor = parts[0].toFloat();
            polygonOffsetUnits = parts[1].toFloat();
        }
    }
    attributes.readIf("textureMappingMode", textureMappingMode, {{"crop", 1}});
    const float textureAR = attributes.real("expectedTextureAR");
    // Only crop mapping uses the ratio, and there it is kept above zero: a written 0 becomes 1. In
    // the default mode expectedTextureAR stays 0 whatever the attribute says.
    if (textureMappingMode == 1)
        expectedTextureAR = textureAR > 0.0f ? textureAR : 1.0f;
}

void CEkStoryboard3DLayer::parseGeometryParamSet(CEkXmlStreamReader& reader)
{
    // The first usable geometry effect wins. One of unknown type is not stored, so a later
    // geometryParamSet can still fill the place.
    if (geometryEffect) {
        reader.skipCurrentElement();
        ekCritical("You can't have more than one geometry effect!");
        return;
    }
    auto effect = std::make_unique<SEkStoryboardEffectInfo>(scene->environment->effectTypes.get());
    EkParseStoryboardEffectElement(effect.get(), reader, scene->effectDurationMs,
                                   EkStoryboard3DGeometryEffectName(geometryType),
                                   CEkString::fromLatin1("geometryParamSet"));
    if (!effect->isUnknownEffect())
        geometryEffect = std::move(effect);
}
