/*
 * Reads the layers of a makeup effect from XML. The base class fixes the order for all kinds: id,
 * attributes, children up to the end tag, then finishReading. Only the 3D layer reads children and
 * has a finishing step, in which it loads the material files its table names. That step takes the
 * folder from the description behind the layer's effect, so the folder has to be known before any
 * layer is read.
 */
#include "engine/effects/beauty/makeup/EkMakeupEffectLayer.h"

#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupIntensity.h"
#include "engine/effects/beauty/makeup/EkMakeupMaterialFile.h"
#include "engine/effects/beauty/makeup/EkMakeupPackagePath.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

#include <algorithm>
#include <cmath>

namespace {

CEkString sourceAttribute(const CEkStoryboardAttributes& attributes)
{
    return EkMakeupPackageRelativePath(attributes.text("source"));
}

// Reads child elements until the end element named name (or the end of the input).
template <class ReadChild>
void readChildren(CEkXmlStreamReader& reader, const char* name, ReadChild readChild)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        // readChild must consume its element through the end tag. Otherwise the loop would step
        // into the child's own content, and an inner end tag called name would stop it too early.
        if (token == CEkXmlStreamReader::StartElement)
            readChild();
        else if (token == CEkXmlStreamReader::EndElement && CEkLatin1String(name) == reader.name())
            return;
    }
}

} // namespace

void CEkMakeupEffectLayer::readXml(CEkXmlStreamReader& reader)
{
    id = CEkStoryboardAttributes(reader.attributes()).text("id");
    // Attributes belong to the start tag the reader stands on, so they are read before
    // readChildren moves it on.
    readAttributes(reader);
    readChildren(reader, elementName(), [&] { readChild(reader); });
    finishReading();
}

void CEkMakeupEffectLayer::readChild(CEkXmlStreamReader& reader)
{
    reader.skipCurrentElement();
}

CEkString CEkMakeupEffectLayer::folder() const
{
    // A layer without an effect or description has an empty folder.
    return effect && effect->description ? effect->description->folder : CEkString();
}

void CEkMakeupEffectLayer3D::readAttributes(CEkXmlStreamReader& reader)
{
    source = sourceAttribute(CEkStoryboardAttributes(reader.attributes()));
}

void CEkMakeupEffectLayer3D::readChild(CEkXmlStreamReader& reader)
{
    if (CEkLatin1String("materialTable") == reader.name())
        readMaterialTable(reader);
    else
        reader.skipCurrentElement();
}

void CEkMakeupEffectLayer3D::readMaterialTable(CEkXmlStreamReader& reader)
{
    readChildren(reader, "materialTable", [&] {
        if (!(CEkLatin1String("material") == reader.name())) {
            reader.skipCurrentElement();
            return;
        }
        const CEkStoryboardAttributes attributes(reader.attributes());
        const CEkString modelFile = attributes.text("modelFile");
        const bool known = std::any_of(materialTable.begin(), materialTable.end(),
                                       [&](const auto& entry) { return entry.first == modelFile; });
        // A linear search keeps the entries in document order, which finishReading relies on when
        // two of them name the same model.
        if (!known)
            materialTable.emplace_back(modelFile, sourceAttribute(attributes));
        reader.skipCurrentElement();
    });
}

void CEkMakeupEffectLayer3D::finishReading()
{
    if (!materialInfo)
        materialInfo.reset(new CEkStoryboard3DMaterialInfo());
    CEkStoryboard3DMaterialInfo::Materials& models = materialInfo->materials();
    // Starts from an empty table, so the result depends on materialTable alone.
    models.clear();
    const CEkString base = folder();
    for (const auto& entry : materialTable) {
        // "face.mask.fbx" names the model "face.mask".
        const CEkString model = CEkFileInfo(entry.first).completeBaseName();
        // Different model files can share a base name: "nose.fbx" and "nose.obj" are two table
        // entries but both name the model "nose", and the earlier one is used.
        if (models.count(model))
            continue;
        EkMakeupMaterials materials;
        // With the folder "packs/rose" and the entry "mat/face.xml" this reads
        // "packs/rose/mat/face.xml". The model gets its entry whatever the read yields.
        EkReadMakeupMaterialFile(materials, base + CEkLatin1String("/") + entry.second, base);
        models.emplace(model, std::move(materials));
    }
}

void CEkMakeupEffectLayer2D::readAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    source = sourceAttribute(attributes);
    regional = attributes.boolean("regional");
}

void CEkMakeupEffectLayerDistortion::readAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    source = sourceAttribute(attributes);
    attributes.readIf("intensity", intensity);
}

bool CEkMakeupEffectLayerDistortion::hasNoEffect() const
{
    // The sign does not count: -0.5 is judged like 0.5, and only a degree close enough to zero is
    // skipped.
    return std::fabs(intensity) <= kMakeupNoIntensity;
}

void CEkMakeupEffectLayerHighlight::readAttributes(CEkXmlStreamReader& reader)
{
    CEkStoryboardAttributes(reader.attributes()).readIf("intensity", intensity);
}

bool CEkMakeupEffectLayerHighlight::hasNoEffect() const
{
    // A highlight has no source and is never empty, so it stays in its effect even at zero
    // intensity and is passed over only when drawing.
    return std::fabs(intensity) <= kMakeupNoIntensity;
}
