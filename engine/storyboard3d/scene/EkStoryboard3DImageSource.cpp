/*
 * Reads one imageSource element: the path decides the source type, and the effect children become
 * the filter chain. A source that cannot be used keeps type NoSource, or an empty id, and the
 * scene drops it on those signs after parse returns.
 */
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/EkStoryboardXmlChildren.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

CEkStoryboard3DImageSource::CEkStoryboard3DImageSource(CEkStoryboard3DScene* owner) : scene(owner)
{
}

// Defined here because the header only forward-declares SEkStoryboardEffectInfo, and deleting the
// effects needs the complete type.
CEkStoryboard3DImageSource::~CEkStoryboard3DImageSource() = default;

void CEkStoryboard3DImageSource::parse(CEkXmlStreamReader& reader, bool twoInputs)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    id = attributes.text("id");
    if (id.isEmpty()) {
        ekCritical("Id is empty!");
        reader.skipCurrentElement();
        return;
    }
    path = attributes.text("path");
    if (path.isEmpty()) {
        ekCritical("Path is empty!");
        reader.skipCurrentElement();
        return;
    }
    // The input markers are matched whole and the extension by suffix, so "clip.CAF" is a sequence
    // while any other non-empty path counts as a media file.
    if (path == CEkLatin1String(":1")) {
        type = FirstInput;
    }
    else if (path == CEkLatin1String(":2")) {
        if (twoInputs)
            type = SecondInput;
    }
    else if (path.endsWith(CEkLatin1String(".caf"), CaseInsensitive)) {
        type = CafSequence;
        // Set again so that a sequence without the attribute repeats.
        cafLoopMode = 1;
        attributes.readIf(
            "cafLoopMode", cafLoopMode,
            {{"repeat", 1}, {"mirror", 2}, {"repeatLastFrame", 3}, {"none", 0}, {"default", -1}});
    }
    else {
        type = MediaFile;
    }
    EkForEachXmlChild(reader, CEkLatin1String("imageSource"), [&](const CEkString& child) {
        if (child == CEkLatin1String("effect"))
            parseEffect(reader);
        else
            reader.skipCurrentElement();
    });
}

void CEkStoryboard3DImageSource::parseEffect(CEkXmlStreamReader& reader)
{
    auto effect = std::make_unique<SEkStoryboardEffectInfo>(scene->environment->effectTypes.get());
    EkParseStoryboardEffectElement(effect.get(), reader, scene->effectDurationMs, CEkString(),
                                   CEkString());
    // Tested before the category, which is read through effect->type. Dropping one effect leaves
    // the rest of the chain in its order.
    if (effect->isUnknownEffect())
        return;
    if (effect->type->category != SEkStoryboardEffectDesc::Filter) {
        ekCritical() << "Invalid effect category " << int(effect->type->category);
        return;
    }
    effects.push_back(std::move(effect));
}
