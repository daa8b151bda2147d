/*
 * Parses a makeup XML file into effects, each holding the layers for one part. Nested loops share
 * one stream reader: readDocument finds the "makeup" root, readMakeupElement takes its "effect"
 * children, and SEkMakeupEffect::readXml creates a layer for each known child and lets it read
 * itself. Each loop goes on from where the inner one left the reader, so the reader's position on
 * return matters. Empty layers, effects without an id or layers, and repeated ids are dropped on
 * the way, and load returns null if no effect is left.
 */
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/effects/beauty/makeup/EkMakeupLayerIndex.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

namespace {

bool isName(const CEkXmlStreamReader& reader, const char* name)
{
    return CEkLatin1String(name) == reader.name();
}

// Exactly three numbers set red, green and blue with alpha 1, exactly four
// all of them; any other count leaves the colour as it is.
void readTextureColor(const CEkStringRef& text, SEkColor& color)
{
    // Empty parts vanish before the count, so "0.5,,0.2,1" has three numbers and gives red 0.5,
    // green 0.2, blue 1 and alpha 1.
    const std::vector<CEkStringRef> parts = text.split(CEkChar(','), SkipEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return;
    color = SEkColor{parts[0].toFloat(), parts[1].toFloat(), parts[2].toFloat(),
                     parts.size() == 4 ? parts[3].toFloat() : 1.0f};
}

std::unique_ptr<CEkMakeupEffectLayer> makeDescriptionLayer(const CEkXmlStreamReader& reader,
                                                           SEkMakeupEffect* effect)
{
    if (isName(reader, "effect3D"))
        return std::make_unique<CEkMakeupEffectLayer3D>(effect);
    if (isName(reader, "effect2D"))
        return std::make_unique<CEkMakeupEffectLayer2D>(effect);
    if (isName(reader, "distortion"))
        return std::make_unique<CEkMakeupEffectLayerDistortion>(effect);
    if (isName(reader, "highlight"))
        return std::make_unique<CEkMakeupEffectLayerHighlight>(effect);
    return nullptr;
}

} // namespace

void SEkMakeupEffect::readXml(CEkXmlStreamReader& reader, int32_t packageType)
{
    const CEkStoryboardAttributes attributes(reader.attributes());
    const CEkString name = attributes.text("id");
    // A whole look (type 0) may dress several parts, so its ids are not checked. Without a cache
    // there is no table to check against, and the effect is accepted too.
    if (packageType != 0 && description->cache &&
        description->cache->packageTypeTable.lookup(name) != packageType) {
        ekWarning() << "Invalid effect id: " << name << " for package type: " << int(packageType);
        // The reader still stands on the start tag. readMakeupElement drops this effect for having
        // no layers, then skips its layer elements as unknown and passes over the end tag.
        return;
    }
    id = name;
    if (attributes.has("textureColor"))
        readTextureColor(attributes.value("textureColor"), textureColor);
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement && isName(reader, "effect"))
            return;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        std::unique_ptr<CEkMakeupEffectLayer> layer = makeDescriptionLayer(reader, this);
        if (!layer) {
            // Skipped whole, so that a layer element nested inside an unknown one is not taken for
            // a layer of this effect.
            reader.skipCurrentElement();
            continue;
        }
        layer->readXml(reader);
        // Known only after reading: an "effect3D" without a source, for example, is dropped here.
        if (!layer->isEmpty())
            addLayer(std::move(layer));
    }
}

void SEkMakeupEffect::addLayer(std::unique_ptr<CEkMakeupEffectLayer> layer)
{
    EkAddMakeupLayer(layers, layerIndex, std::move(layer));
}

std::unique_ptr<SEkMakeupDescription> SEkMakeupDescription::load(CEkMakeupDescriptionCache* cache,
                                                                 const CEkString& path,
                                                                 int32_t packageType)
{
    // Effects keep a raw pointer to their description, so it is created on the heap and its
    // address stays the same when ownership passes on.
    auto description = std::make_unique<SEkMakeupDescription>(cache);
    description->readFile(path, packageType);
    // A file that did not open and one without a usable effect look the same to the caller. A file
    // broken after its first good effect still counts as loaded.
    if (description->effectIndex.empty())
        return nullptr;
    return description;
}

void SEkMakeupDescription::readFile(const CEkString& path, int32_t packageType)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open makeup description file " << path << " due to "
                     << file.errorString();
        return;
    }
    // Must be set before the document is read: 3D layers load their material files while being
    // parsed and resolve them against this folder. "packs/rose/look.xml" gives "packs/rose".
    folder = CEkFileInfo(path).path();
    CEkXmlStreamReader reader(&file);
    readDocument(reader, packageType);
    file.close();
}

void SEkMakeupDescription::readDocument(CEkXmlStreamReader& reader, int32_t packageType)
{
    // A parse error ends the reading; what was read before it is kept.
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (isName(reader, "makeup")) {
            readMakeupElement(reader, packageType);
            // Only the first "makeup" element is read; whatever follows it is ignored.
            return;
        }
        reader.skipCurrentElement();
    }
}

void SEkMakeupDescription::readMakeupElement(CEkXmlStreamReader& reader, int32_t packageType)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement && isName(reader, "makeup"))
            return;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        if (!isName(reader, "effect")) {
            reader.skipCurrentElement();
            continue;
        }
        auto effect = std::make_unique<SEkMakeupEffect>(this);
        effect->readXml(reader, packageType);
        // Also reached when the input ends inside the effect, which is then kept with the layers
        // it has so far.
        if (!effect->layers.empty())
            addEffect(std::move(effect));
    }
}

void SEkMakeupDescription::addEffect(std::unique_ptr<SEkMakeupEffect> effect)
{
    if (effect->id.isEmpty())
        return;
    // The first effect with an id wins. The later one is still owned by the parameter and is
    // destroyed on return, so the index never points to it.
    if (!effectIndex.emplace(effect->id, effect.get()).second) {
        ekCritical() << "Makeup: more than one effect has the Id: " << effect->id;
        return;
    }
    // The index holds plain pointers into this vector's objects; they stay valid as it grows,
    // since only the unique_ptrs move.
    effects.push_back(std::move(effect));
}

const SEkMakeupEffect* SEkMakeupDescription::findEffect(const CEkString& id) const
{
    const auto found = effectIndex.find(id);
    return found == effectIndex.end() ? nullptr : found->second;
}
