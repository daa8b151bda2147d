/*
 * Reads a scene's event elements into owned trees of event and trigger descriptions.
 * EkReadARSceneEvent picks the class from the type attribute, and that class's read takes its
 * attributes first and then lets readChildren walk the content, which comes back to
 * EkReadARSceneEvent for nested events. Each reader consumes its element through the end even when
 * it rejects it, so the caller can go on with the next sibling. Names are resolved through the
 * owner's registry while reading; the step from there to detector slots is made when an event is
 * evaluated.
 */
#include "engine/effects/beauty/arscene/EkARSceneEvents.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/arscene/EkARSceneXmlReading.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <algorithm>
#include <memory>

CEkARSceneEventDesc::~CEkARSceneEventDesc()
{
    // Both lists hold owning raw pointers; deleting a child frees its own subtree in the same way.
    for (CEkARSceneTriggerDesc* trigger : triggers)
        delete trigger;
    for (CEkARSceneEventDesc* child : children)
        delete child;
}

// Gives -1 without an owner or registry, which the event manager reads as a score of 0.
int32_t CEkARSceneEventDesc::detectorActionIndex(int32_t action) const
{
    return owner && owner->registry ? owner->registry->detectorActionIndex(action) : -1;
}

int32_t CEkARSceneEventDesc::detectorGestureIndex(int32_t gesture) const
{
    return owner && owner->registry ? owner->registry->detectorGestureIndex(gesture) : -1;
}

// Has to run before readChildren, which moves the reader off the start element carrying the
// attributes.
void CEkARSceneEventDesc::readMinInterval(CEkXmlStreamReader& reader)
{
    minInterval = EkARSceneAttributes(reader).nonNegative("minInterval");
}

// Nested events and triggers consume their own end tags, so an end tag named event seen here
// closes this event. The loop also stops when the input runs out.
void CEkARSceneEventDesc::readChildren(CEkXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement) {
            if (CEkLatin1String("trigger") == reader.name()) {
                readTrigger(reader);
            } else if (CEkLatin1String("event") == reader.name()) {
                // A rejected child returns null and is left out, while the parent and its other
                // children stay.
                if (CEkARSceneEventDesc* child = EkReadARSceneEvent(owner, reader))
                    children.push_back(child);
            } else {
                reader.skipCurrentElement();
            }
        } else if (token == CEkXmlStreamReader::EndElement &&
                   CEkLatin1String("event") == reader.name()) {
            return;
        }
    }
}

namespace {

// On and off names share a class and differ in the flag passed. The caller owns the result; null
// means an unknown type.
CEkARSceneTriggerDesc* createTrigger(const CEkStringRef& type, CEkARSceneDescription* owner)
{
    const auto is = [&type](const char* name) { return CEkLatin1String(name) == type; };
    if (is("fxOn") || is("fxOff"))
        return new CEkARSceneToggleFxDesc(owner, is("fxOn"));
    if (is("emitterOn") || is("emitterOff"))
        return new CEkARSceneToggleEmitterDesc(owner, is("emitterOn"));
    if (is("changeAnimation"))
        return new CEkARSceneChangeAnimationDesc(owner);
    if (is("playSound"))
        return new CEkARScenePlaySoundDesc(owner);
    if (is("playMusic") || is("stopMusic"))
        return new CEkARSceneToggleMusicDesc(owner, is("playMusic"));
    return nullptr;
}

} // namespace

void CEkARSceneEventDesc::readTrigger(CEkXmlStreamReader& reader)
{
    const CEkStringRef type = EkARSceneAttributes(reader).value("type");
    // Held by a smart pointer so that the early returns below free a trigger that is not attached.
    std::unique_ptr<CEkARSceneTriggerDesc> trigger(createTrigger(type, owner));
    if (!trigger) {
        ekWarning() << "Invalid trigger type: " << type.toString();
        reader.skipCurrentElement();
        return;
    }
    trigger->readCommonAttributes(reader);
    const bool usable = trigger->read(reader);
    // Done before the checks, so the reader has left the trigger element whether or not it is
    // kept.
    reader.skipCurrentElement();
    if (!usable)
        return;
    if (trigger->targets.empty()) {
        ekWarning("Trigger target is empty!");
        return;
    }
    // Set only for an attached trigger; it lets the event manager skip the search for delayed
    // triggers on events that have none.
    if (trigger->timeout > 0)
        hasTimeoutTrigger = true;
    triggers.push_back(trigger.release());
}

bool CEkARSceneFaceActionEventDesc::read(CEkXmlStreamReader& reader)
{
    readMinInterval(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    const CEkString name = attributes.text("actType");
    // An unknown name drops the whole event, including its nested events and triggers, as the
    // element is skipped before readChildren gets to it.
    action = owner && owner->registry ? owner->registry->faceActionIndex(name) : -1;
    if (action < 0) {
        ekWarning() << "Invalid face action type: " << name;
        reader.skipCurrentElement();
        return false;
    }
    bool ok = false;
    const float value = attributes.value("threshold").toFloat(&ok);
    // Limited to 0 to 1, so 1.7 becomes 1; a missing or unreadable number gives 0.5.
    threshold = ok ? std::min(1.0f, std::max(0.0f, value)) : 0.5f;
    readChildren(reader);
    return true;
}

bool CEkARSceneFaceEmergingEventDesc::read(CEkXmlStreamReader& reader)
{
    readMinInterval(reader);
    readChildren(reader);
    return true;
}

bool CEkARSceneFaceVanishingEventDesc::read(CEkXmlStreamReader& reader)
{
    readMinInterval(reader);
    readChildren(reader);
    return true;
}

bool CEkARSceneGestureEventDesc::read(CEkXmlStreamReader& reader)
{
    readMinInterval(reader);
    const CEkString name = EkARSceneAttributes(reader).text("gestureType");
    // As with face actions, an unknown name discards the event with its content.
    gesture = owner && owner->registry ? owner->registry->gestureIndex(name) : -1;
    if (gesture < 0) {
        ekWarning() << "Invalid gesture type: " << name;
        reader.skipCurrentElement();
        return false;
    }
    readChildren(reader);
    return true;
}

bool CEkARSceneTimerEventDesc::read(CEkXmlStreamReader& reader)
{
    readMinInterval(reader);
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    // A period of 0 makes the timer fire once, and a count of 0 sets no limit on a periodic one.
    time = attributes.nonNegative("time");
    period = attributes.nonNegative("period");
    count = attributes.nonNegative("count");
    readChildren(reader);
    return true;
}

// On success ownership passes to the caller. When read returns false, the smart pointer deletes
// the event.
CEkARSceneEventDesc* EkReadARSceneEvent(CEkARSceneDescription* owner, CEkXmlStreamReader& reader)
{
    const CEkStringRef type = EkARSceneAttributes(reader).value("type");
    const auto is = [&type](const char* name) { return CEkLatin1String(name) == type; };
    std::unique_ptr<CEkARSceneEventDesc> event;
    if (is("actInc") || is("actDec"))
        event.reset(new CEkARSceneFaceActionEventDesc(owner, is("actInc")));
    else if (is("gestureOn") || is("gestureOff"))
        event.reset(new CEkARSceneGestureEventDesc(owner, is("gestureOn")));
    else if (is("faceEmerging"))
        event.reset(new CEkARSceneFaceEmergingEventDesc(owner));
    else if (is("faceVanishing"))
        event.reset(new CEkARSceneFaceVanishingEventDesc(owner));
    else if (is("timer"))
        event.reset(new CEkARSceneTimerEventDesc(owner));
    if (!event) {
        ekWarning() << "Invalid event type: " << type.toString();
        reader.skipCurrentElement();
        return nullptr;
    }
    return event->read(reader) ? event.release() : nullptr;
}

// With first 1 and step 2 it accepts occurrences 1, 3 and 5; with step 0 only occurrence 1. A
// negative first accepts them all.
bool CEkARSceneTriggerDesc::acceptsOccurrence(int32_t n) const
{
    if (first < 0)
        return true;
    if (n < first)
        return false;
    if (n == first)
        return true;
    return step > 0 && (n - first) % step == 0;
}

void CEkARSceneTriggerDesc::readCommonAttributes(CEkXmlStreamReader& reader)
{
    const CEkStoryboardAttributes attributes = EkARSceneAttributes(reader);
    for (const CEkStringRef& target : EkARSceneListParts(attributes.value("target"), '|'))
        targets.push_back(target.toString());
    // The form is first,step: "2,3" accepts occurrences 2, 5, 8 and so on. A negative first
    // becomes 0 and so still restricts, while no parts at all leave -1, which does not.
    const std::vector<CEkStringRef> index = EkARSceneListParts(attributes.value("index"), ',');
    if (index.size() > 0)
        first = std::max(0, index[0].toInt());
    if (index.size() > 1)
        step = std::max(0, index[1].toInt());
    timeout = attributes.nonNegative("timeout");
}

bool CEkARSceneToggleEmitterDesc::read(CEkXmlStreamReader& reader)
{
    emitter = EkARSceneAttributes(reader).text("emitter");
    // Without an emitter name there is nothing to switch, so the trigger is dropped.
    return !emitter.isEmpty();
}

bool CEkARSceneChangeAnimationDesc::read(CEkXmlStreamReader& reader)
{
    // Expects object:animation. Fewer than two parts drop the trigger, and parts after the second
    // are ignored.
    const std::vector<CEkStringRef> parts =
        EkARSceneListParts(EkARSceneAttributes(reader).value("animation"), ':');
    if (parts.size() < 2)
        return false;
    objectName = parts[0].toString();
    animationName = parts[1].toString();
    return true;
}

bool CEkARScenePlaySoundDesc::read(CEkXmlStreamReader& reader)
{
    // Handed to playAudio unchanged, without the lower limit that times and counts get.
    numLoops = EkARSceneAttributes(reader).integer("numLoops");
    return true;
}

bool CEkARSceneToggleMusicDesc::read(CEkXmlStreamReader& reader)
{
    numLoops = EkARSceneAttributes(reader).integer("numLoops");
    return true;
}
