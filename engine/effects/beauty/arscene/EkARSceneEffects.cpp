/*
 * Reads the effect and audio elements of an AR scene file into their objects. Each reader starts
 * on the element's start tag, takes the attributes while the reader still stands there, then moves
 * past the element, so the caller can continue with the next sibling even when the result is
 * rejected. Effects share one routine for the common attributes. A false result means the element
 * named no usable source.
 */
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"

#include "engine/effects/beauty/arscene/EkARSceneXmlReading.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <algorithm>

namespace {

// The reader stands on the start element; its name closes it.
CEkString elementName(const CEkXmlStreamReader& reader) { return reader.name().toString(); }

// For elements whose name is known only at run time. The temporary UTF-8 text lives until the call
// returns, so the pointer stays valid throughout it.
void skipToEndOf(CEkXmlStreamReader& reader, const CEkString& name)
{
    EkARSceneSkipToEnd(reader, name.toUtf8().constData());
}

} // namespace

// Reads attributes without advancing, so the callers can fetch their own from the same start tag
// afterwards. Regions are appended, which relies on a freshly made effect. A negative feather
// width becomes 0.
void CEkARSceneEffect::readCommonAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    name = attributes.text("name");
    disable = attributes.boolean("disable");
    inplace = attributes.boolean("inplace");
    regional = attributes.boolean("regional");
    regionalFeatherWidth = std::max(0.0f, attributes.real("regionalFeatherWidth"));
    for (const CEkStringRef& part : EkARSceneListParts(attributes.value("regions"), ','))
        regions.push_back(part.toFloat());
}

bool CEkARSceneEffect2D::read(CEkXmlStreamReader& reader)
{
    readCommonAttributes(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    source = EkARSceneSourcePath(attributes.value("source"));
    // Details are read only for an effect that will be kept; without a source they stay at their
    // defaults.
    if (!source.isEmpty())
        noBackground = attributes.boolean("noBackground");
    EkARSceneSkipToEnd(reader, "effect2D");
    return !source.isEmpty();
}

bool CEkARSceneEffect3D::read(CEkXmlStreamReader& reader)
{
    readCommonAttributes(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    source = EkARSceneSourcePath(attributes.value("source"));
    if (!source.isEmpty()) {
        targetType = attributes.keyword(
            "targetObjectType",
            {{"humanFace", EkTargetHumanFace}, {"humanHand", EkTargetHumanHand}, {"animalFace", EkTargetAnimalFace}},
            EkTargetHumanFace);
        const std::vector<CEkStringRef> parts = EkARSceneListParts(attributes.value("animation"), ':');
        // Parts are taken in pairs of object and animation. The bound i + 1 drops an unpaired last
        // part, so "a:b:c" yields just the pair a, b.
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            animations.emplace_back(parts[i].toString(), parts[i + 1].toString());
        // For human faces perFaceStateControl takes precedence when present; otherwise
        // perTargetStateControl is read. The target type must therefore be known before this
        // point.
        const bool faceSwitch = targetType == EkTargetHumanFace && attributes.has("perFaceStateControl");
        perTargetStateControl = attributes.boolean(faceSwitch ? "perFaceStateControl" : "perTargetStateControl");
        // The planes have defaults other than zero, so they are read with readIf, unlike the
        // attributes that are assigned outright.
        attributes.readIf("targetCameraNearPlane", targetCameraNearPlane);
        attributes.readIf("targetCameraFarPlane", targetCameraFarPlane);
        noPoseRot = attributes.boolean("noPoseRot");
        accurateFaceMatching = attributes.boolean("accurateFaceMatching");
        fakeFace = attributes.boolean("fakeFace");
        if (fakeFace)
            fakeFaceTexture = attributes.text("fakeFaceTexture");
    }
    EkARSceneSkipToEnd(reader, "effect3D");
    return !source.isEmpty();
}

namespace {

// Negative gain, progress and threshold are raised to 0. The name may come back empty, and the
// caller drops such emitters.
SEkARSceneParticleEmitter readEmitter(const CEkStoryboardAttributes& attributes)
{
    SEkARSceneParticleEmitter emitter;
    emitter.name = attributes.text("name");
    emitter.enabled = attributes.boolean("enabled");
    emitter.rateGain = std::max(0.0f, attributes.real("rateGain"));
    emitter.progress = std::max(0.0f, attributes.real("progress"));
    emitter.threshold = std::max(0.0f, attributes.real("threshold"));
    emitter.type = attributes.keyword("type", {{"actInc", EkEmitterDriverRising}, {"actDec", EkEmitterDriverFalling}},
                                      EkEmitterDriverNone);
    emitter.place =
        attributes.keyword("place", {{"left", EkEmitterPlaceLeft}, {"right", EkEmitterPlaceRight}}, EkEmitterPlaceNone);
    return emitter;
}

} // namespace

bool CEkARSceneEffectParticle::read(CEkXmlStreamReader& reader)
{
    readCommonAttributes(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    particleType =
        attributes.keyword("particleType", {{"mouth", EkParticleAnchorMouth}, {"eye", EkParticleAnchorEye}}, EkParticleAnchorNone);
    const char* const names[] = {"source", "source_90", "source_180", "source_270"};
    // The position in the list is the rotation index, so "source_270" is stored under 3.
    for (int32_t rotation = 0; rotation < 4; ++rotation) {
        // Empty paths are not stored, so an empty map means that no source was given at all.
        const CEkString path = EkARSceneSourcePath(attributes.value(names[rotation]));
        if (!path.isEmpty())
            sources[rotation] = path;
    }
    // Each child element is skipped whole once its attributes are read, so unknown children do no
    // harm and the end tag that stops the loop belongs to the particle itself. The loop also stops
    // when the document runs out.
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement) {
            if (CEkLatin1String("emitter") == reader.name()) {
                SEkARSceneParticleEmitter emitter = readEmitter(EkARSceneAttributes(reader));
                if (!emitter.name.isEmpty())
                    emitters.push_back(emitter);
            }
            reader.skipCurrentElement();
        } else if (token == CEkXmlStreamReader::EndElement && CEkLatin1String("particle") == reader.name()) {
            break;
        }
    }
    // One source for one rotation is enough to keep the effect, even without emitters.
    return !sources.empty();
}

CEkString CEkARSceneEffectParticle::sourceForRotation(int32_t rotation) const
{
    // A lookup with find adds no empty entry for a missing rotation, which the const method could
    // not do anyway.
    const auto found = sources.find(rotation);
    return found == sources.end() ? CEkString() : found->second;
}

// The presence of the element is the whole message, so it is kept without a source.
bool CEkARSceneEffectPlain::read(CEkXmlStreamReader& reader)
{
    readCommonAttributes(reader);
    reader.skipCurrentElement();
    return true;
}

bool CEkARSceneEffectDistortion::read(CEkXmlStreamReader& reader)
{
    readCommonAttributes(reader);
    source = EkARSceneSourcePath(EkARSceneAttributes(reader).value("source"));
    EkARSceneSkipToEnd(reader, "distortion");
    return !source.isEmpty();
}

bool CEkARSceneAudio::read(CEkXmlStreamReader& reader)
{
    // The name is saved before the reader advances, because sounds and music share this reader and
    // the end tag to look for depends on the element.
    const CEkString element = elementName(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    name = attributes.text("name");
    source = EkARSceneSourcePath(attributes.value("source"));
    skipToEndOf(reader, element);
    return !source.isEmpty();
}
