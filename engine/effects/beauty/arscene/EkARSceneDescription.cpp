/*
 * Turns an "arscene" XML element into a description that owns its effects, sounds and events.
 * EkReadARSceneDocument looks for the element, create allocates the description, and parse reads
 * the root attributes, hands each child to a reader chosen by element name and finally adds the
 * built-in effects the file left out. The vectors own the objects and keep their order, while the
 * name maps only point into them. The root attributes have to be read first, while the reader
 * still stands on the start tag.
 */
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneXmlReading.h"
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <algorithm>
#include <memory>

// Objects are deleted through the vectors only. The name maps hold the same pointers, so deleting
// through them as well would free named objects twice. The registry is not owned and stays
// untouched.
CEkARSceneDescription::~CEkARSceneDescription()
{
    for (CEkARSceneEffect* effect : effects)
        delete effect;
    effectsByName.clear();
    for (CEkARSceneAudio* audio : audios)
        delete audio;
    audiosByName.clear();
    for (CEkARSceneEventDesc* event : events)
        delete event;
}

CEkARSceneDescription* CEkARSceneDescription::create(CEkARSceneDescriptionRegistry* registry,
                                                     CEkXmlStreamReader& reader)
{
    auto* description = new CEkARSceneDescription(registry);
    description->parse(reader);
    return description;
}

CEkARSceneDescription* EkReadARSceneDocument(CEkARSceneDescriptionRegistry* registry, CEkXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (CEkLatin1String("arscene") == reader.name())
            return CEkARSceneDescription::create(registry, reader);
        // Skipping the whole element means that only a top-level "arscene" counts: for
        // <root><arscene/></root> the content of root is passed over and the result is null.
        reader.skipCurrentElement();
    }
    return nullptr;
}

namespace {

void readPoint(const CEkStoryboardAttributes& attributes, const char* name, float out[3])
{
    const CEkVector3D point = EkStringRefToVector3(attributes.value(name));
    out[0] = point.x();
    out[1] = point.y();
    out[2] = point.z();
}

// Midpoint per component, used for the eye centres: corners (2, 4, 0) and (4, 4, 2) give (3, 4,
// 1).
void mean(const float a[3], const float b[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = (a[i] + b[i]) * 0.5f;
}

} // namespace

void CEkARSceneDescription::readRootAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    faceDetection = attributes.boolean("faceDetection");
    handDetection = attributes.boolean("handDetection");
    avatar = attributes.boolean("avatar");
    maxFaces = attributes.integer("maxFaces");
    maxHands = attributes.integer("maxHands");
    // Without face detection the anchors are not read at all and keep their zero defaults, even if
    // the file gives them.
    if (faceDetection) {
        readPoint(attributes, "leftInnerEyeCorner", leftInnerEyeCorner);
        readPoint(attributes, "leftOuterEyeCorner", leftOuterEyeCorner);
        mean(leftInnerEyeCorner, leftOuterEyeCorner, leftEyeCenter);
        readPoint(attributes, "rightInnerEyeCorner", rightInnerEyeCorner);
        readPoint(attributes, "rightOuterEyeCorner", rightOuterEyeCorner);
        mean(rightInnerEyeCorner, rightOuterEyeCorner, rightEyeCenter);
        // Tests for presence, not value, so an explicit nose tip of zeros is kept and only a
        // missing one is replaced by the mean face's point. The eye corners have no such fallback.
        if (attributes.has("noseTip")) {
            readPoint(attributes, "noseTip", noseTip);
        } else {
            const float* meanNoseTip = EkMeanFace3D106Point(EkMeanFace3D106NoseTip);
            std::copy(meanNoseTip, meanNoseTip + 3, noseTip);
        }
    }
    faceActionDetection = attributes.boolean("faceActionDetection");
    handActionDetection = attributes.boolean("handActionDetection");
}

void CEkARSceneDescription::parse(CEkXmlStreamReader& reader)
{
    readRootAttributes(reader);
    // Relies on readChild using up the child's whole element; a nested start tag left unread would
    // be taken for a child of the scene.
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement)
            readChild(reader);
        else if (token == CEkXmlStreamReader::EndElement && CEkLatin1String("arscene") == reader.name())
            break;
    }
    // Also runs when the input ends before the closing tag, so a partly read scene still gets its
    // built-in effects.
    completeEffects();
}

namespace {

// Null means that the name is no effect, which lets readChild go on to the audio names. No element
// name yields a skin colour effect; that one comes from completeEffects.
CEkARSceneEffect* createEffect(const CEkStringRef& element, CEkARSceneDescription* owner)
{
    const auto is = [&element](const char* name) { return CEkLatin1String(name) == element; };
    if (is("effect2D"))
        return new CEkARSceneEffect2D(owner);
    if (is("effect3D"))
        return new CEkARSceneEffect3D(owner);
    if (is("particle"))
        return new CEkARSceneEffectParticle(owner);
    if (is("shapeBeautification"))
        return new CEkARSceneEffectShapeBeautification(owner);
    if (is("distortion"))
        return new CEkARSceneEffectDistortion(owner);
    if (is("makeup"))
        return new CEkARSceneEffectMakeup(owner);
    if (is("customAvatar"))
        return new CEkARSceneEffectCustomAvatar(owner);
    return nullptr;
}

CEkARSceneAudio* createAudio(const CEkStringRef& element, CEkARSceneDescription* owner)
{
    if (CEkLatin1String("sound") == element)
        return new CEkARSceneSound(owner);
    if (CEkLatin1String("music") == element)
        return new CEkARSceneMusic(owner);
    return nullptr;
}

} // namespace

void CEkARSceneDescription::readChild(CEkXmlStreamReader& reader)
{
    const CEkStringRef element = reader.name();
    // The unique_ptr deletes the object when read reports failure. On success release passes
    // ownership to addEffect, which either stores the effect or deletes it.
    if (std::unique_ptr<CEkARSceneEffect> effect{createEffect(element, this)}) {
        if (effect->read(reader))
            addEffect(effect.release());
    } else if (std::unique_ptr<CEkARSceneAudio> audio{createAudio(element, this)}) {
        if (audio->read(reader))
            addAudio(audio.release());
    } else if (CEkLatin1String("eventTable") == element) {
        readEventTable(reader);
    } else {
        reader.skipCurrentElement();
    }
}

// Keeps events in file order and drops those whose reader returns null. Other elements are skipped
// with their content, so an "event" nested inside one is not picked up. Returns at the closing tag
// or at the end of input.
void CEkARSceneDescription::readEventTable(CEkXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement) {
            if (CEkLatin1String("event") == reader.name()) {
                if (CEkARSceneEventDesc* event = EkReadARSceneEvent(this, reader))
                    events.push_back(event);
            } else {
                reader.skipCurrentElement();
            }
        } else if (token == CEkXmlStreamReader::EndElement && CEkLatin1String("eventTable") == reader.name()) {
            return;
        }
    }
}

namespace {

// The text doubles as the rule: a kind with a warning may occur once per scene, and null lets a
// kind repeat. Adding a case here thus also makes addEffect reject duplicates of that kind.
const char* singleKindWarning(int32_t kind)
{
    switch (kind) {
    case EkSceneEffectShapeBeautification:
        return "Found more than one shape beautification effect!";
    case EkSceneEffectMakeup:
        return "Found more than one makeup effect!";
    case EkSceneEffectSkinColor:
        return "Found more than one skin color effect!";
    case EkSceneEffectCustomAvatar:
        return "Found more than one custom avatar effect!";
    default:
        return nullptr;
    }
}

// Unnamed items are left out silently. On a clash emplace keeps the earlier entry, so of two
// effects named "hat" the first is found by name, while the second stays in the owning vector and
// can be reached only through it.
template <class Map, class T>
void enterByName(Map& byName, T* item, const char* clash)
{
    if (item->name.isEmpty())
        return;
    if (!byName.emplace(item->name, item).second)
        ekWarning() << clash << item->name;
}

} // namespace

// The first effect of a one-per-scene kind wins. A later one is deleted before it reaches the
// vector or the name map, so the caller must not use its pointer after this call.
void CEkARSceneDescription::addEffect(CEkARSceneEffect* effect)
{
    if (const char* warning = singleKindWarning(effect->kind)) {
        const bool present = std::any_of(effects.begin(), effects.end(),
                                         [effect](const CEkARSceneEffect* e) { return e->kind == effect->kind; });
        if (present) {
            ekWarning(warning);
            delete effect;
            return;
        }
    }
    effects.push_back(effect);
    enterByName(effectsByName, effect, "AR scene: more than one effect has the name: ");
}

void CEkARSceneDescription::addAudio(CEkARSceneAudio* audio)
{
    audios.push_back(audio);
    enterByName(audiosByName, audio, "AR scene: more than one audio has the name: ");
}

// Finds effects entered through addEffect under a non-empty name; those that completeEffects
// inserts are never in the map.
CEkARSceneEffect* CEkARSceneDescription::findEffect(const CEkString& name) const
{
    const auto found = effectsByName.find(name);
    return found == effectsByName.end() ? nullptr : found->second;
}

CEkARSceneAudio* CEkARSceneDescription::findAudio(const CEkString& name) const
{
    const auto found = audiosByName.find(name);
    return found == audiosByName.end() ? nullptr : found->second;
}

void CEkARSceneDescription::completeEffects()
{
    // Indexed by effect kind, so kinds must stay within 0 to 7; a larger one needs a larger array.
    bool has[8] = {};
    for (const CEkARSceneEffect* effect : effects) {
        has[effect->kind] = true;
        // One 3-D effect asking for accurate matching turns it on for the whole scene. The kind
        // test is what makes the cast valid.
        if (effect->kind == EkSceneEffect3D && static_cast<const CEkARSceneEffect3D*>(effect)->accurateFaceMatching)
            accurateFaceMatching = true;
    }
    // The built-in chain runs skin colour, makeup and shape first and the
    // avatar last, so the missing ones take those places.
    if (!has[EkSceneEffectShapeBeautification])
        effects.insert(effects.begin(), new CEkARSceneEffectShapeBeautification(this));
    if (!has[EkSceneEffectMakeup])
        effects.insert(effects.begin(), new CEkARSceneEffectMakeup(this));
    // Each insertion goes to the front, so the last one made comes first: a file with only a 2-D
    // effect ends as skin colour, makeup, shape, 2-D, avatar. Effects the file does have keep
    // their place: 2-D then makeup becomes skin colour, shape, 2-D, makeup, avatar.
    if (!has[EkSceneEffectSkinColor])
        effects.insert(effects.begin(), new CEkARSceneEffectSkinColor(this));
    if (!has[EkSceneEffectCustomAvatar])
        effects.push_back(new CEkARSceneEffectCustomAvatar(this));
}
