/*
 * Turns a parsed AR scene into plain text that a test can compare in one go, and parses scenes
 * from strings to feed it. The dump writes the scene's settings and anchors first, then effects,
 * audios and events in the order of their lists. Events recurse into their children with deeper
 * indentation. For effects, events and triggers the shared fields come first, and the kind or type
 * then selects a static_cast to the matching subclass, so that value must agree with the real
 * object. Changing any label or separator changes every text compared against the dump.
 */
#pragma once

// Canonical text of a parsed AR scene description: one line per item, every
// field the reader sets, so a fixture's whole reading is one comparison.
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <sstream>
#include <string>

inline std::string EkARSceneText(const CEkString& s)
{
    // The byte array is kept in a local so that its data stays valid during the copy. Passing the
    // size explicitly keeps any zero byte inside the text from cutting it short.
    const CEkByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

inline std::string EkARScenePoint(const float p[3])
{
    // Default stream formatting rounds to six significant digits and drops trailing zeros, so 1.0f
    // prints as "1" and 0.25f as "0.25". The argument is really a pointer, so callers must pass at
    // least three floats.
    std::ostringstream out;
    out << "(" << p[0] << "," << p[1] << "," << p[2] << ")";
    return out.str();
}

inline void EkDumpARSceneEvent(std::ostringstream& out, const CEkARSceneEventDesc& e, const std::string& indent)
{
    out << indent << "event type=" << e.type << " minInterval=" << e.minInterval
        << " timeoutTrigger=" << e.hasTimeoutTrigger;
    // Other event types have no branch here and print the shared fields alone.
    if (e.type == EkARSceneEventFaceAction) {
        const auto& a = static_cast<const CEkARSceneFaceActionEventDesc&>(e);
        out << " action=" << a.action << " increasing=" << a.increasing << " threshold=" << a.threshold;
    } else if (e.type == EkARSceneEventGesture) {
        const auto& g = static_cast<const CEkARSceneGestureEventDesc&>(e);
        out << " gesture=" << g.gesture << " on=" << g.on;
    } else if (e.type == EkARSceneEventTimer) {
        const auto& t = static_cast<const CEkARSceneTimerEventDesc&>(e);
        out << " time=" << t.time << " period=" << t.period << " count=" << t.count;
    }
    out << "\n";
    // Triggers are indented two spaces below their event, before any child events. Each target
    // ends with "|", so targets a and b print as "a|b|" and an empty list prints nothing after
    // "targets=".
    for (const CEkARSceneTriggerDesc* t : e.triggers) {
        out << indent << "  trigger type=" << t->type << " targets=";
        for (const CEkString& target : t->targets)
            out << EkARSceneText(target) << "|";
        out << " first=" << t->first << " step=" << t->step << " timeout=" << t->timeout;
        // There is no default case: a trigger type not listed here ends its line after the
        // timeout.
        switch (t->type) {
        case EkARSceneTriggerToggleFx:
            out << " on=" << static_cast<const CEkARSceneToggleFxDesc*>(t)->on;
            break;
        case EkARSceneTriggerToggleEmitter: {
            const auto* m = static_cast<const CEkARSceneToggleEmitterDesc*>(t);
            out << " emitter=" << EkARSceneText(m->emitter) << " on=" << m->on;
            break;
        }
        case EkARSceneTriggerChangeAnimation: {
            const auto* c = static_cast<const CEkARSceneChangeAnimationDesc*>(t);
            out << " object=" << EkARSceneText(c->objectName) << " animation=" << EkARSceneText(c->animationName);
            break;
        }
        case EkARSceneTriggerPlaySound:
            out << " loops=" << static_cast<const CEkARScenePlaySoundDesc*>(t)->numLoops;
            break;
        case EkARSceneTriggerToggleMusic: {
            const auto* m = static_cast<const CEkARSceneToggleMusicDesc*>(t);
            out << " on=" << m->on << " loops=" << m->numLoops;
            break;
        }
        }
        out << "\n";
    }
    // Children get the same two extra spaces as the triggers, and their own triggers get four. A
    // child of a top-level event thus starts at column 2 and its triggers at column 4.
    for (const CEkARSceneEventDesc* child : e.children)
        EkDumpARSceneEvent(out, *child, indent + "  ");
}

inline std::string EkDumpARScene(const CEkARSceneDescription& d)
{
    std::ostringstream out;
    // Flags held as bool print as 0 or 1, since boolalpha is not set.
    out << "face=" << d.faceDetection << " hand=" << d.handDetection << " avatar=" << d.avatar
        << " maxFaces=" << d.maxFaces << " maxHands=" << d.maxHands << " actions=" << d.faceActionDetection
        << " gestures=" << d.handActionDetection << " accurate=" << d.accurateFaceMatching << "\n";
    // For each eye the inner and outer corners come first and the centre follows the "=", which
    // shows a derived or given centre next to its corners.
    out << "anchors L" << EkARScenePoint(d.leftInnerEyeCorner) << EkARScenePoint(d.leftOuterEyeCorner) << "="
        << EkARScenePoint(d.leftEyeCenter) << " R" << EkARScenePoint(d.rightInnerEyeCorner)
        << EkARScenePoint(d.rightOuterEyeCorner) << "=" << EkARScenePoint(d.rightEyeCenter) << " nose"
        << EkARScenePoint(d.noseTip) << "\n";
    for (const CEkARSceneEffect* e : d.effects) {
        out << "effect kind=" << e->kind << " name=" << EkARSceneText(e->name) << " disable=" << e->disable
            << " inplace=" << e->inplace << " regional=" << e->regional << " feather=" << e->regionalFeatherWidth
            << " regions=";
        // Each value ends with a comma, so an effect without regions shows a bare "regions=".
        for (float r : e->regions)
            out << r << ",";
        // Makeup, skin colour and custom avatar effects have no case, so only their shared fields
        // are printed.
        switch (e->kind) {
        case EkSceneEffect2D: {
            const auto* s = static_cast<const CEkARSceneEffect2D*>(e);
            out << " source=" << EkARSceneText(s->source) << " noBackground=" << s->noBackground;
            break;
        }
        case EkSceneEffect3D: {
            const auto* s = static_cast<const CEkARSceneEffect3D*>(e);
            out << " source=" << EkARSceneText(s->source) << " target=" << s->targetType << " animations=";
            // Each pair prints as "first:second;" in the order the container yields.
            for (const auto& a : s->animations)
                out << EkARSceneText(a.first) << ":" << EkARSceneText(a.second) << ";";
            out << " perTarget=" << s->perTargetStateControl << " noPoseRot=" << s->noPoseRot
                << " accurate=" << s->accurateFaceMatching << " fakeFace=" << s->fakeFace << "/"
                << EkARSceneText(s->fakeFaceTexture) << " near=" << s->targetCameraNearPlane
                << " far=" << s->targetCameraFarPlane;
            break;
        }
        case EkSceneEffectParticle: {
            const auto* p = static_cast<const CEkARSceneEffectParticle*>(e);
            out << " anchor=" << p->particleType << " sources=";
            // All four rotations are written, even when a source is empty, so the line has four
            // semicolons and a source's position tells its rotation.
            for (int r = 0; r < 4; ++r)
                out << EkARSceneText(p->sourceForRotation(r)) << ";";
            for (const SEkARSceneParticleEmitter& m : p->emitters)
                out << " emitter(" << EkARSceneText(m.name) << " place=" << m.place << " enabled=" << m.enabled
                    << " threshold=" << m.threshold << " gain=" << m.rateGain << " progress=" << m.progress
                    << " type=" << m.type << ")";
            break;
        }
        case EkSceneEffectDistortion:
            out << " source=" << EkARSceneText(static_cast<const CEkARSceneEffectDistortion*>(e)->source);
            break;
        }
        out << "\n";
    }
    for (const CEkARSceneAudio* a : d.audios)
        out << "audio kind=" << a->kind << " name=" << EkARSceneText(a->name) << " source=" << EkARSceneText(a->source)
            << "\n";
    // Top-level events start without indentation, and the recursion adds it for nested ones.
    for (const CEkARSceneEventDesc* e : d.events)
        EkDumpARSceneEvent(out, *e, "");
    return out.str();
}

// Reads a document held in memory.
inline CEkARSceneDescription* EkParseARScene(CEkARSceneDescriptionRegistry& registry, const char* xml)
{
    // The braces matter: with parentheses this line would declare a function named reader instead
    // of creating one.
    CEkXmlStreamReader reader{CEkString(xml)};
    // The caller owns the result; the audio manager test, for example, puts it straight into a
    // unique_ptr.
    return EkReadARSceneDocument(&registry, reader);
}
