/*
 * Turns the XML of a particle system into a tree of description structs, reading forward through
 * one shared reader. The document entry point finds the system element, the system reads its
 * emitters, and an emitter reads its attributes before its children, because moving to a child
 * leaves the start element that holds them. A child handler has to consume its whole element, by
 * reading or by skipping it, or the parent's loop would take inner elements for its own children.
 * Emitters, sub-emitters and conditions are read completely first and only then kept or dropped by
 * their validity check.
 */
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/storyboard3d/particles/EkParticleMath.h"
#include "engine/storyboard3d/particles/EkParticleXml.h"

namespace {

bool isNamed(const CEkStringRef& name, const char* expected)
{
    return CEkLatin1String(expected) == name;
}

// Accepts ".png" and ".caf" sprites (any case), trimmed; logs the others.
void readSources(const CEkStringRef& text, SEkParticleEmitterDesc& desc)
{
    // Empty parts vanish here, but a part holding only blanks survives the split, trims to an
    // empty name and is logged as invalid.
    for (const CEkStringRef& part : text.split(CEkChar(','), SkipEmptyParts)) {
        const CEkString source = part.trimmed().toString();
        if (source.endsWith(CEkLatin1String(".png"), CaseInsensitive)) {
            desc.sources.push_back(source);
        }
        else if (source.endsWith(CEkLatin1String(".caf"), CaseInsensitive)) {
            desc.sources.push_back(source);
            desc.usesSpriteTable = true;
        }
        else {
            CEkMessageLogger().debug() << "Invalid source image file " << source;
        }
    }
    // Only accepted sources count: "a.png, b.png" sets the flag, while "a.png, b.txt" leaves one
    // source and the flag as it was.
    if (desc.sources.size() >= 2)
        desc.usesSpriteTable = true;
}

} // namespace

void SEkParticleCondition::read(CEkXmlStreamReader& reader)
{
    // Attributes are taken before the skip, since the skip moves the reader to the end of this
    // element.
    const CEkStoryboardAttributes attributes(reader.attributes());
    reader.skipCurrentElement();
    if (attributes.has("mode")) {
        mode = attributes.keyword(
            "mode", {{"life", Life}, {"rectangle", Rectangle}, {"ellipse", Ellipse}}, -1);
        // An unknown mode falls back to Life, so the threshold is read below rather than the four
        // edges.
        if (mode < 0) {
            CEkMessageLogger().critical() << "Invalid condition mode " << attributes.text("mode");
            mode = Life;
        }
    }
    // The threshold is written as a percentage: 25 becomes 0.25, and a negative one becomes 0.
    if (mode == Life)
        values[0] = EkNonNegativeReal(attributes, "threshold") / 100.0f;
    else
        values = {attributes.real("left"), attributes.real("top"), attributes.real("right"),
                  attributes.real("bottom")};
}

// For Life only the upper bound needs a test, as read() already clamps the threshold at 0. A
// threshold of 120 gives 1.2 and is rejected.
bool SEkParticleCondition::isValid() const
{
    if (mode == Life)
        return values[0] <= 1.0f;
    // With y pointing up, top must exceed bottom: left -10, top 5, right 10, bottom -5 passes,
    // while swapping top and bottom fails. Equal edges fail too.
    return values[0] < values[2] && values[3] < values[1];
}

// Leaves the reader on the start element, so callers can still fetch attributes of their own
// afterwards. Where has() or readIf() guards a field, a missing attribute keeps the default from
// the struct.
void SEkParticleEmitterDesc::readAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes a(reader.attributes());
    name = a.text("name");
    width = EkParticleTruncate(a.realDouble("width"));
    height = EkParticleTruncate(a.realDouble("height"));
    offsetX = a.real("offsetX");
    offsetY = a.real("offsetY");
    if (a.has("emitRate"))
        emitRate = a.integer("emitRate");
    // Milliseconds to seconds: 1500 gives 1.5. A negative value stays negative and so still means
    // infinite.
    if (a.has("lifeSpan"))
        lifeSpan = float(a.integer("lifeSpan")) / 1000.0f;
    lifeSpanVariation = float(a.nonNegative("lifeSpanVariation")) / 1000.0f;
    if (a.has("maximumEmitted"))
        maximumEmitted = a.integer("maximumEmitted");
    // Particles that never die and have no cap would pile up without end, so the life span becomes
    // a finite 1000 seconds. A maximum of exactly 0 passes this test, but the usability checks
    // drop such an emitter later.
    if (maximumEmitted < 0 && lifeSpan < 0.0f) {
        ekCritical("We can't accept an emitter with infinite life span and no maximum emitted "
                   "limitation!");
        lifeSpan = 1000.0f;
    }
    a.readIf("size", size);
    sizeVariation = EkNonNegativeReal(a, "sizeVariation");
    a.readIf("endSize", endSize);
    velocityFromMovement = a.real("velocityFromMovement");
    readSources(a.value("source"), *this);
    randomSource = a.boolean("randomSource");
    if (a.has("entryEffect")) {
        const int32_t effect =
            a.keyword("entryEffect", {{"none", 0}, {"fade", 1}, {"scale", 2}}, -1);
        // On an unknown keyword the field keeps its default, fade.
        if (effect >= 0)
            entryEffect = effect;
        else
            CEkMessageLogger().critical() << "Invalid entryEffect " << a.text("entryEffect");
    }
    // The mere presence of the attribute turns on per-particle colour, even when the colour is
    // white.
    if (a.has("color")) {
        const SEkColor value = EkStringRefToColor(a.value("color"));
        color = {value.red, value.green, value.blue, value.alpha};
        perParticleColor = true;
    }
    colorVariation = EkNonNegativeReal(a, "colorVariation");
    redVariation = EkNonNegativeReal(a, "redVariation");
    greenVariation = EkNonNegativeReal(a, "greenVariation");
    blueVariation = EkNonNegativeReal(a, "blueVariation");
    // Any variation also needs a colour per particle, with or without a base colour. The alpha
    // attributes below don't affect this flag.
    if (colorVariation != 0.0f || redVariation != 0.0f || greenVariation != 0.0f ||
        blueVariation != 0.0f)
        perParticleColor = true;
    if (a.has("alpha"))
        alpha = EkNonNegativeReal(a, "alpha");
    alphaVariation = EkNonNegativeReal(a, "alphaVariation");
    autoRotation = a.boolean("autoRotation");
    rotation = a.real("rotation") * EkParticleDegreesToRadians;
    rotationVariation = EkNonNegativeReal(a, "rotationVariation") * EkParticleDegreesToRadians;
    rotationVelocity = EkNonNegativeReal(a, "rotationVelocity") * EkParticleDegreesToRadians;
    rotationVelocityVariation =
        EkNonNegativeReal(a, "rotationVelocityVariation") * EkParticleDegreesToRadians;
    // Computed last because it depends on all the rotation fields above. Any new rotation
    // attribute has to be added here as well.
    usesRotation = autoRotation || rotation != 0.0f || rotationVariation != 0.0f ||
                   rotationVelocity != 0.0f || rotationVelocityVariation != 0.0f;
}

// True means the child was handed to its reader. On false the reader has not moved, and the caller
// must consume the element itself.
bool SEkParticleEmitterDesc::readCommonChild(CEkXmlStreamReader& reader, const CEkStringRef& child)
{
    if (isNamed(child, "velocity"))
        velocity.read(reader);
    else if (isNamed(child, "acceleration"))
        acceleration.read(reader);
    else if (isNamed(child, "shape"))
        shape.read(reader);
    else if (isNamed(child, "animation"))
        readAnimation(reader);
    else
        return false;
    return true;
}

void SEkParticleEmitterDesc::readEmitter(CEkXmlStreamReader& reader)
{
    readAttributes(reader);
    EkReadParticleChildren(reader, [&](const CEkStringRef& child) {
        if (readCommonChild(reader, child))
            return;
        if (!isNamed(child, "subEmitter")) {
            reader.skipCurrentElement();
            return;
        }
        // The sub-emitter keeps raw, non-owning pointers to its system and parent. They stay valid
        // because each description lives in its own heap allocation, so growth of the owning
        // vectors moves only the unique_ptrs.
        auto sub = std::make_unique<SEkParticleEmitterDesc>();
        sub->system = system;
        sub->parent = this;
        sub->readSubEmitter(reader);
        if (sub->isUsableSubEmitter())
            subEmitters.push_back(std::move(sub));
    });
}

// Handles conditions but no nested "subEmitter", which is skipped like an unknown child, so the
// tree is at most one level deep below an emitter.
void SEkParticleEmitterDesc::readSubEmitter(CEkXmlStreamReader& reader)
{
    readAttributes(reader);
    const CEkStoryboardAttributes a(reader.attributes());
    burstMode = a.boolean("burstMode");
    // Outside burst mode the count is ignored and stays at 10. An explicit 0 in burst mode makes
    // the sub-emitter unusable.
    if (burstMode && a.has("burstCount"))
        burstCount = a.nonNegative("burstCount");
    EkReadParticleChildren(reader, [&](const CEkStringRef& child) {
        if (readCommonChild(reader, child))
            return;
        if (!isNamed(child, "condition")) {
            reader.skipCurrentElement();
            return;
        }
        auto condition = std::make_unique<SEkParticleCondition>();
        condition->read(reader);
        // Dropping a bad condition does not drop the sub-emitter, which may end up with none.
        if (condition->isValid())
            conditions.push_back(std::move(condition));
    });
}

void SEkParticleEmitterDesc::readAnimation(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes a(reader.attributes());
    const CEkString animationName = a.text("name");
    // Points at the member the animation belongs in, and stays null for an empty or unknown name.
    std::unique_ptr<SEkParticleAnimation>* slot = nullptr;
    if (animationName.isEmpty())
        ekCritical("Animation parameter name is empty!");
    else if (animationName == CEkLatin1String("color"))
        slot = &colorAnimation;
    else if (animationName == CEkLatin1String("opacity"))
        slot = &opacityAnimation;
    else if (animationName == CEkLatin1String("size"))
        slot = &sizeAnimation;
    else
        CEkMessageLogger().critical() << "Invalid Animation parameter name: " << animationName;
    if (!slot) {
        reader.skipCurrentElement();
        return;
    }
    auto animation = std::make_unique<SEkParticleAnimation>();
    animation->name = animationName;
    animation->valueKind =
        slot == &colorAnimation ? SEkParticleAnimation::Color : SEkParticleAnimation::Number;
    animation->read(reader);
    // The first animation for a property wins. A duplicate is still read, which moves the reader
    // past it, and is then discarded.
    if (!*slot)
        *slot = std::move(animation);
}

// An emitter with no sprites of its own is kept if it has a usable sub-emitter. Negative life
// spans and maximums pass, since only 0 rules out emission.
bool SEkParticleEmitterDesc::isUsableEmitter() const
{
    return emitRate > 0 && lifeSpan != 0.0f && maximumEmitted != 0 &&
           (!sources.empty() || !subEmitters.empty());
}

bool SEkParticleEmitterDesc::isUsableSubEmitter() const
{
    return !sources.empty() && emitRate > 0 && lifeSpan != 0.0f && maximumEmitted != 0 &&
           !(burstMode && burstCount == 0);
}

std::unique_ptr<SEkParticleSystemDesc> EkParseParticleSystem(CEkParticleDescRegistry* registry,
                                                             CEkXmlStreamReader& reader)
{
    auto desc = std::make_unique<SEkParticleSystemDesc>();
    desc->registry = registry;
    const CEkStoryboardAttributes a(reader.attributes());
    desc->sceneWidth = EkNonNegativeReal(a, "sceneWidth");
    desc->sceneHeight = EkNonNegativeReal(a, "sceneHeight");
    // An 800 x 600 scene gets left -400, top 300, right 400 and bottom -300.
    desc->left = -desc->sceneWidth / 2.0f;
    desc->top = desc->sceneHeight / 2.0f;
    desc->right = desc->sceneWidth / 2.0f;
    desc->bottom = -desc->sceneHeight / 2.0f;
    // A scene without area gives a description with no emitters, not null, so callers can't take
    // non-null to mean there is something to draw.
    if (desc->sceneWidth == 0.0f || desc->sceneHeight == 0.0f) {
        reader.skipCurrentElement();
        return desc;
    }
    EkReadParticleChildren(reader, [&](const CEkStringRef& child) {
        if (!isNamed(child, "emitter")) {
            reader.skipCurrentElement();
            return;
        }
        auto emitter = std::make_unique<SEkParticleEmitterDesc>();
        // The address survives the return below, which hands over ownership without moving the
        // object.
        emitter->system = desc.get();
        emitter->readEmitter(reader);
        if (emitter->isUsableEmitter())
            desc->emitters.push_back(std::move(emitter));
    });
    return desc;
}

std::unique_ptr<SEkParticleSystemDesc>
EkParseParticleSystemDocument(CEkParticleDescRegistry* registry, CEkXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::Invalid)
            break;
        if (token != CEkXmlStreamReader::StartElement)
            continue;
        if (isNamed(reader.name(), "particleSystem"))
            return EkParseParticleSystem(registry, reader);
        // Skipping the whole element means a "particleSystem" nested inside another element is not
        // found.
        reader.skipCurrentElement();
    }
    return nullptr;
}
