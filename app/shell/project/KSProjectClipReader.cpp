// Reading the clip elements of the project file with their effects and
// parameter blocks, into new clips or over the clips a track already holds.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSMissingMedia.h"
#include "app/shell/project/KSProjectClipElements.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/shell/project/KSProjectValues.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QVector>

namespace {

const QLatin1String kClipBuiltin("builtin");

// These two effects take their shapes as region data. The test goes by the effect's name, so a
// mask parameter saved under another effect is not applied.
bool readsMask(const CKSFilter* filter)
{
    const QString name = filter->name().toQString();
    return name == QLatin1String("Shape Mask") || name == QLatin1String("Mask Generator");
}

// For attributes that are known to be there. Where a default has to survive a missing attribute,
// the caller tests for it first.
float clipRealOf(const QXmlStreamAttributes& attributes, const char* name)
{
    return float(KSProjectDouble(attributes.value(QLatin1String(name))));
}

void readMaskShape(QXmlStreamReader& reader, CKSFilter* filter)
{
    // Returning here leaves the reader on the "fxParam" start tag. The walk in readFxParams then
    // meets the shape elements and skips them.
    if (!readsMask(filter))
        return;
    // Collects all shapes of the parameter, to be handed over in one call at the end; the counted
    // pointer keeps the list alive until then.
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> regions(new CEkMaskGeneratorRegionInfo);
    KSReadUntilEndOf(reader, QLatin1String("fxParam"), [&] {
        const bool shape = reader.name() == QLatin1String("maskShape");
        // The attributes are copied before the skip, which moves the reader to the element's end
        // tag.
        const QXmlStreamAttributes attributes = reader.attributes();
        reader.skipCurrentElement();
        if (!shape)
            return;
        SEkMaskRegion region;
        const QStringRef type = attributes.value("type");
        if (type == QLatin1String("ellipse")) {
            region.shape = SEkMaskRegion::Ellipse;
            region.ellipseCenterX = clipRealOf(attributes, "centerX");
            region.ellipseCenterY = clipRealOf(attributes, "centerY");
            region.ellipseA = clipRealOf(attributes, "a");
            region.ellipseB = clipRealOf(attributes, "b");
            // Optional, unlike the centre and the radii: without it the region keeps its own
            // starting angle.
            if (attributes.hasAttribute("angle"))
                region.ellipseAngle = clipRealOf(attributes, "angle");
        }
        else if (type == QLatin1String("polygon") || type == QLatin1String("cubicCurve")) {
            region.shape =
                type == QLatin1String("polygon") ? SEkMaskRegion::Polygon : SEkMaskRegion::CubicCurve;
            if (attributes.hasAttribute("vertices")) {
                const QVector<QStringRef> parts = attributes.value("vertices").split(QLatin1Char(','));
                // Vertices are x and y in turn, so an odd count cannot be paired and none is
                // taken. "0,0,1,0,1,1" gives six numbers, three points; with the last number cut
                // off the region gets no points.
                if (!parts.isEmpty() && parts.size() % 2 == 0)
                    for (const QStringRef& part : parts)
                        region.points.push_back(float(KSProjectDouble(part)));
            }
        }
        // Pairs each attribute name with the region's field, so that the loop below sets just
        // those present and the others keep the region's defaults.
        const std::pair<const char*, float SEkMaskRegion::*> transform[] = {
            {"anchorX", &SEkMaskRegion::anchorX},   {"anchorY", &SEkMaskRegion::anchorY},
            {"tx", &SEkMaskRegion::translationX},   {"ty", &SEkMaskRegion::translationY},
            {"rotation", &SEkMaskRegion::rotation}, {"scaleX", &SEkMaskRegion::scaleX},
            {"scaleY", &SEkMaskRegion::scaleY},
        };
        for (const auto& [name, field] : transform)
            if (attributes.hasAttribute(QLatin1String(name)))
                region.*field = clipRealOf(attributes, name);
        regions->regions().push_back(region);
    });
    // Given to the effect after the walk, as one set. Without any shape element the effect gets an
    // empty list.
    filter->setArbDataVal("Region Info", regions.get());
}

void readExprVarMap(QXmlStreamReader& reader, CKSFilter* filter)
{
    KSReadUntilEndOf(reader, QLatin1String("exprVarMap"), [&] {
        const bool variable = reader.name() == QLatin1String("exprVar");
        // Name and value are copied first, as the skip below leaves the element.
        const QXmlStreamAttributes attributes = reader.attributes();
        reader.skipCurrentElement();
        if (variable)
            filter->setExprVar(attributes.value("name").toString(),
                               CEkVariant(float(KSProjectDouble(attributes.value("value")))));
    });
}

// A position written as comma-joined coordinates.
void readPosition(CKSFilter* filter, const char* key, const QStringRef& text, bool flat)
{
    CEkAppFxInstance* instance = filter->fxInstance();
    // The number of coordinates must fit the type: "0.5,1.25" is applied to a position2D, but
    // ignored for a position3D, which needs three. The parameter then keeps its value.
    const QVector<QStringRef> parts = text.split(QLatin1Char(','));
    if (!instance || parts.size() != (flat ? 2 : 3))
        return;
    if (flat) {
        instance->setParamValue(key, SEkFxParamVal::fromPosition2D(
                                         {float(KSProjectDouble(parts[0])),
                                          float(KSProjectDouble(parts[1]))}));
        return;
    }
    instance->setParamValue(key, SEkFxParamVal::fromPosition3D(
                                     {float(KSProjectDouble(parts[0])),
                                      float(KSProjectDouble(parts[1])),
                                      float(KSProjectDouble(parts[2]))}));
}

// In a snapshot the effect at the running index of the engine clip's list
// gets a new model; its values are the engine's, so nothing is applied.
QSharedPointer<CKSVideoClipFilter> wrapSnapshotFx(CKSVideoClip* clip, const QString& name,
                                                  bool raw, int index)
{
    const CEkProjClip* engineClip = clip->engineClip();
    QSharedPointer<CKSVideoClipFilter> filter(new CKSVideoClipFilter(name));
    const int count = raw ? engineClip->getRawVideoFxCount() : engineClip->getVideoFxCount();
    // With more saved effects than the engine clip holds, the model stays without an engine
    // effect. It is still appended, so the models stay in step with the saved elements.
    if (index < count)
        filter->setEngineFx(raw ? engineClip->getRawVideoFxByIndex(index)
                                : engineClip->getVideoFxByIndex(index));
    clip->appendFxModel(filter, raw);
    return filter;
}

// Reads one effect list, the raw or the normal one. Outside a snapshot, effects are created on the
// clip and filled from the file; in a snapshot, new models are tied to effects the engine clip
// already has.
void readVideoFx(QXmlStreamReader& reader, CKSVideoClip* clip, bool raw, bool fromSnapshot)
{
    // Counts the "videoFx" elements alone, because it has to match the effect's place in the
    // engine clip's list.
    int snapshotIndex = 0;
    KSReadUntilEndOf(reader, raw ? QLatin1String("rawVideoFxs") : QLatin1String("videoFxs"), [&] {
        if (reader.name() != QLatin1String("videoFx")) {
            reader.skipCurrentElement();
            return;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        // An effect without a type is taken as builtin, and "plugin" is created by name in the
        // same way. Any other type makes the name a package's.
        const bool builtin = !attributes.hasAttribute("type") ||
                             attributes.value("type") == kClipBuiltin ||
                             attributes.value("type") == QLatin1String("plugin");
        const QString name = attributes.value("defName").toString();
        if (fromSnapshot) {
            if (clip->engineClip())
                wrapSnapshotFx(clip, name, raw, snapshotIndex++);
            // The parameters below the element are passed over: the engine effect holds them
            // already.
            reader.skipCurrentElement();
            return;
        }
        CKSVideoClipFilter* filter =
            builtin ? (raw ? clip->appendBuiltinRawFx(name) : clip->appendBuiltinFx(name))
                    : (raw ? clip->appendPackagedRawFx(name) : clip->appendPackagedFx(name));
        // The children of an effect that could not be created are left to the outer walk, which
        // skips them since none is a "videoFx".
        if (!filter)
            return;
        KSApplyFxRegionSettings(attributes, filter);
        KSReadUntilEndOf(reader, QLatin1String("videoFx"), [&] {
            if (reader.name() == QLatin1String("fxParams"))
                CKSEngineManager::readFxParams(reader, filter);
            else if (reader.name() == QLatin1String("attachments"))
                CKSEngineManager::readAttachments(reader, filter->engineFx());
        });
    });
}

// The audio counterpart of readVideoFx, with a single list and no packages: effects are created by
// name alone.
void readAudioFx(QXmlStreamReader& reader, CKSAudioClip* clip, bool fromSnapshot)
{
    int snapshotIndex = 0;
    KSReadUntilEndOf(reader, QLatin1String("audioFxs"), [&] {
        if (reader.name() != QLatin1String("audioFx")) {
            reader.skipCurrentElement();
            return;
        }
        const QString name = reader.attributes().value("defName").toString();
        if (fromSnapshot) {
            const CEkProjClip* engineClip = clip->engineClip();
            if (engineClip) {
                QSharedPointer<CKSAudioClipFilter> filter(new CKSAudioClipFilter(name));
                if (snapshotIndex < engineClip->getAudioFxCount())
                    filter->setEngineFx(engineClip->getAudioFxByIndex(snapshotIndex));
                // Advances even when the engine has no effect at this place, so a later element
                // cannot be tied to an earlier one's effect.
                ++snapshotIndex;
                clip->appendFxModel(filter);
            }
            reader.skipCurrentElement();
            return;
        }
        CKSAudioClipFilter* filter = clip->appendFx(name);
        if (!filter)
            return;
        // The parameters of audio effects are restored like those of video
        // effects, so a save or an undo keeps them.
        KSReadUntilEndOf(reader, QLatin1String("audioFx"), [&] {
            if (reader.name() == QLatin1String("fxParams"))
                CKSEngineManager::readFxParams(reader, filter);
            else
                reader.skipCurrentElement();
        });
    });
}

// The clip's trims as saved, -1 each when absent.
struct SKSClipPlacement {
    QString path;
    // Zero is a real trim position, so -1 marks a missing one; addSavedClip needs both trims at
    // zero or above to use them.
    int64_t trimIn = -1;
    int64_t trimOut = -1;
    int64_t inPoint = 0;
};

SKSClipPlacement placementOf(const QXmlStreamAttributes& attributes)
{
    SKSClipPlacement placement;
    placement.path = attributes.value("path").toString();
    if (attributes.hasAttribute("trimIn"))
        placement.trimIn = KSProjectInt(attributes.value("trimIn"));
    if (attributes.hasAttribute("trimOut"))
        placement.trimOut = KSProjectInt(attributes.value("trimOut"));
    placement.inPoint = KSProjectInt(attributes.value("inPoint"));
    return placement;
}

// Whether the file is there and the engine reads it as media.
bool readsAsMedia(const QString& path)
{
    // Existence is tested first, which spares the engine a probe of a file that is not there.
    const CEkString file = CEkString::fromQString(path);
    if (!CEkFile::exists(file))
        return false;
    CEkStreamingContext* context = CKSEngineManager::getInstance()->streamingContext();
    SEkAVFileInfo info;
    return !context || context->getAVFileInfo(file, &info, 0, nullptr);
}

// Adds the clip to the engine track, or its stand-in when the file is gone
// or no longer reads as media (emptied, overwritten, cut before its index):
// a clip the engine refused would be left out of the next save.
CKSClip* addSavedClip(CKSTrack* track, const SKSClipPlacement& placement,
                      KSMissingMediaKind standIn)
{
    const bool missing = !readsAsMedia(placement.path);
    const QString path = missing ? KSMissingMediaPath(standIn) : placement.path;
    // One trim alone is not enough; such a clip is added by its in point, without a range of its
    // media.
    const bool trimmed = placement.trimIn >= 0 && placement.trimOut >= 0;
    // A clip that runs to the end of time (the background's trims) cannot
    // be placed by its times, only appended; it lies where it lay when it
    // starts at the track's end. Asking the track to place it would only
    // log a range error at every undo and every opening.
    const int64_t length = placement.trimOut - placement.trimIn;
    // Tested only when both trims are there: with both at -1 the length would come out as 0 and
    // mean nothing. The second test catches a length that is finite but passes the time range once
    // the in point is added.
    const bool endless =
        trimmed && (EkIsSaturated(length) || !EkTimeSumFits(placement.inPoint, length));
    CKSClip* clip = nullptr;
    // Appending puts a clip at the track's end, so it may replace placing only when the saved in
    // point is that end. On an empty track of duration 0, a background saved at 0 is appended.
    if (endless && placement.inPoint == track->getDuration())
        clip = track->appendClipWithTrim(path, placement.trimIn, placement.trimOut);
    else if (trimmed)
        clip = track->addClip(path, placement.inPoint, placement.trimIn, placement.trimOut);
    else
        clip = track->addClipAtInPoint(path, placement.inPoint);
    if (clip && missing)
        clip->setAttachment(KSOriginalPathKey(), placement.path);
    return clip;
}

// The track's engine clip at the saved in point in a new model, appended to
// the snapshot; null when no engine clip lies there.
template <class Model>
Model* wrapSnapshotClip(CKSTrack* track, const SKSClipPlacement& placement,
                        CKSEngineManager::ClipSnapshot* snapshot)
{
    // No clip is added to the engine here. The in point alone identifies the clip, so the engine
    // track must already hold its clips at the saved places.
    CEkProjTrack* engineTrack = track->engineTrack();
    CEkProjClip* engineClip =
        engineTrack ? engineTrack->getClipByTimelinePosition(placement.inPoint) : nullptr;
    if (!engineClip)
        return nullptr;
    QSharedPointer<Model> model(new Model(placement.path, track));
    model->setEngineClip(engineClip);
    // The snapshot shares ownership of the model, and the plain pointer returned below stays valid
    // only as long as the model is held there.
    snapshot->append(model);
    return model.data();
}

// Clip speed, curve, volume and fades, which the engine clip holds and a
// snapshot therefore never re-applies.
void applyClipAudio(const QXmlStreamAttributes& attributes, CKSClip* clip, bool keepSpeed)
{
    // Each value is applied only when saved, except that a missing pitch attribute counts as
    // false.
    if (attributes.hasAttribute("volume"))
        clip->setVolume(clipRealOf(attributes, "volume"));
    const bool keepPitch = attributes.hasAttribute("keepAudioPitch")
        && CKSEngineManager::readBoolText(attributes.value("keepAudioPitch"));
    // A speed change makes every clip of the track follow its engine clip;
    // one that changes nothing is left out, so that reading stays linear in
    // the number of clips.
    if (!keepSpeed) {
        const CEkProjClip* engineClip = clip->engineClip();
        // False without an engine clip. The test below then stops at its first term and never
        // reaches the null pointer.
        const bool samePitch = engineClip && engineClip->getKeepPitch() == keepPitch;
        if (attributes.hasAttribute("speed")) {
            const double speed = KSProjectDouble(attributes.value("speed"));
            // For a clip at speed 1 with the same pitch setting, a saved 1 makes no call and a
            // saved 2 makes one. A clip that plays a speed curve gets the call even at an equal
            // speed.
            if (!samePitch || engineClip->getSpeed() != speed || engineClip->isVariableSpeed())
                clip->changeSpeed(speed, keepPitch);
        }
        const QStringRef curve = attributes.value("curvesSpeedString");
        // The curve follows the plain speed and so has the last word. An empty curve is passed on
        // only when the pitch setting differed from the saved one at the start.
        if (!curve.isEmpty() || (attributes.hasAttribute("curvesSpeedString") && !samePitch))
            clip->changeCurvesVariableSpeed(curve.toString(), keepPitch);
    }
    if (attributes.hasAttribute("fadeInDuration"))
        clip->setFadeInDuration(KSProjectInt(attributes.value("fadeInDuration")));
    if (attributes.hasAttribute("fadeOutDuration"))
        clip->setFadeOutDuration(KSProjectInt(attributes.value("fadeOutDuration")));
}

// Re-timing the saved trims at the clip's speed can end the clip a
// microsecond or two off the cut that a split or trim left, and the
// transition on that cut would then be dropped: the saved out point puts the
// cut back. Copies of a clip's attributes onto another clip keep its span.
void restoreSavedOutPoint(const QXmlStreamAttributes& attributes, CKSClip* clip)
{
    // A file without an out point leaves the clip ending where the re-timing put it.
    if (attributes.hasAttribute("outPoint"))
        clip->restoreRetimedOutPoint(KSProjectInt(attributes.value("outPoint")));
}

// "0", "90", "180" and "270" in quarter turns; any other angle is rounded
// down to a quarter turn and taken around the circle.
int32_t quarterTurnsOf(const QStringRef& degrees)
{
    // The remainder keeps the sign of a negative number, so 4 is added before the second one:
    // "-90" gives -1, then 3. "270" gives 3, and "450" gives 5 turns, then 1.
    const int64_t turns = KSProjectInt(degrees) / 90;
    return int32_t(((turns % 4) + 4) % 4);
}

} // namespace

// Finds or makes the clip, then has the attribute reader fill it and take the reader to the end
// tag. Whether a snapshot is given decides between wrapping an engine clip and adding a new one.
void KSReadVideoClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot)
{
    // Copied first, as the attributes are needed again after the children have been read.
    const QXmlStreamAttributes attributes = reader.attributes();
    const SKSClipPlacement placement = placementOf(attributes);
    CKSVideoClip* clip = nullptr;
    if (snapshot) {
        clip = wrapSnapshotClip<CKSVideoClip>(track, placement, snapshot);
    }
    else {
        const bool image = KSProjectInt(attributes.value("avfileType")) != 0;
        // The cast gives null both for a refused clip and for one of another kind, and in both
        // cases nothing more is read into it.
        clip = dynamic_cast<CKSVideoClip*>(addSavedClip(
            track, placement, image ? KSMissingMediaKind::Image : KSMissingMediaKind::Video));
    }
    // A clip the engine refused leaves its children to the enclosing walk.
    if (!clip)
        return;
    CKSEngineManager::readVideoClipAttributes(reader, attributes, clip, snapshot != nullptr, false);
    // Has to come after the attributes, because it corrects the end that the speed change gave. A
    // snapshot re-times nothing, so there is nothing to put back.
    if (!snapshot)
        restoreSavedOutPoint(attributes, clip);
}

void KSReadAudioClipElement(QXmlStreamReader& reader, CKSTrack* track,
                            CKSEngineManager::ClipSnapshot* snapshot)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const SKSClipPlacement placement = placementOf(attributes);
    CKSAudioClip* clip = snapshot
        ? wrapSnapshotClip<CKSAudioClip>(track, placement, snapshot)
        : dynamic_cast<CKSAudioClip*>(addSavedClip(track, placement, KSMissingMediaKind::Audio));
    if (!clip)
        return;
    CKSEngineManager::readAudioClipAttributes(reader, attributes, clip, snapshot != nullptr);
    if (!snapshot)
        restoreSavedOutPoint(attributes, clip);
}

// Goes through one "videos" element; elements with other names are skipped whole, so that their
// children are not taken for clips.
void CKSEngineManager::readVideoClip(QXmlStreamReader& reader, CKSTrack* track,
                                     ClipSnapshot* snapshot)
{
    KSReadUntilEndOf(reader, QLatin1String("videos"), [&] {
        if (reader.name() == QLatin1String("video"))
            KSReadVideoClipElement(reader, track, snapshot);
        else
            reader.skipCurrentElement();
    });
}

void CKSEngineManager::readAudioClip(QXmlStreamReader& reader, CKSTrack* track,
                                     ClipSnapshot* snapshot)
{
    KSReadUntilEndOf(reader, QLatin1String("audios"), [&] {
        if (reader.name() == QLatin1String("audio"))
            KSReadAudioClipElement(reader, track, snapshot);
        else
            reader.skipCurrentElement();
    });
}

// Fills a clip that exists, newly added, wrapped or the target of a paste. The reader must stand
// on the "video" start tag whose attributes are passed, as the effects are read from there on to
// its end tag.
void CKSEngineManager::readVideoClipAttributes(QXmlStreamReader& reader,
                                               const QXmlStreamAttributes& attributes,
                                               CKSVideoClip* clip, bool fromSnapshot,
                                               bool keepSpeedAndFreezeFrame)
{
    if (!clip)
        return;
    // Carrier type and crop are set for a snapshot as well, because its model is new and has not
    // taken them from the file yet.
    if (attributes.hasAttribute("clipType"))
        clip->carrierType = int32_t(KSProjectInt(attributes.value("clipType")));
    // A missing crop scale means 1, no scaling; parsing the absent text as a number would not say
    // so.
    const float scale =
        attributes.hasAttribute("cropScale") ? clipRealOf(attributes, "cropScale") : 1.0f;
    // Set whether or not the crop was saved, so a crop that the target of a paste had before is
    // replaced too.
    clip->setCropTransform(
        QPointF(clipRealOf(attributes, "cropTransX"), clipRealOf(attributes, "cropTransY")), scale);
    // From here on the values live in the engine clip. For a snapshot that clip has them already,
    // and setting them again would change the timeline being wrapped.
    if (!fromSnapshot) {
        applyClipAudio(attributes, clip, keepSpeedAndFreezeFrame);
        if (attributes.hasAttribute("extraRotation"))
            clip->setExtraRotation(quarterTurnsOf(attributes.value("extraRotation")));
        // The same flag that keeps the speed also keeps the freeze frame, so a caller can take
        // over the other attributes without changing the clip's timing.
        if (!keepSpeedAndFreezeFrame) {
            if (attributes.hasAttribute("enableClipFreezeFrame"))
                clip->setClipFreezeFrameEnabled(
                    readBoolText(attributes.value("enableClipFreezeFrame")));
            if (attributes.hasAttribute("freezeFrameTrimPos"))
                clip->setFreezeFramePosition(KSProjectInt(attributes.value("freezeFrameTrimPos")));
        }
    }
    KSReadUntilEndOf(reader, QLatin1String("video"), [&] {
        if (reader.name() == QLatin1String("videoFxs"))
            readVideoFx(reader, clip, false, fromSnapshot);
        else if (reader.name() == QLatin1String("rawVideoFxs"))
            readVideoFx(reader, clip, true, fromSnapshot);
        else if (reader.name() == QLatin1String("positioner") && !fromSnapshot)
            readPositioner(reader, clip);
        else if (reader.name() == QLatin1String("attachments") && !fromSnapshot)
            readAttachments(reader, clip->engineClip());
        else
            reader.skipCurrentElement();
    });
}

void CKSEngineManager::readAudioClipAttributes(QXmlStreamReader& reader,
                                               const QXmlStreamAttributes& attributes,
                                               CKSAudioClip* clip, bool fromSnapshot)
{
    if (!clip)
        return;
    // Audio clips have no choice of keeping their speed: outside a snapshot the saved one is
    // applied.
    if (!fromSnapshot)
        applyClipAudio(attributes, clip, false);
    // The walk is needed even without effects, to bring the reader to the end of the element.
    KSReadUntilEndOf(reader, QLatin1String("audio"), [&] {
        if (reader.name() == QLatin1String("audioFxs"))
            readAudioFx(reader, clip, fromSnapshot);
    });
}

// Restores the parameters of video and audio effects alike, through the setters of their common
// base. The type attribute chooses the setter; a type not listed here leaves the effect unchanged.
void CKSEngineManager::readFxParams(QXmlStreamReader& reader, CKSFilter* filter)
{
    KSReadUntilEndOf(reader, QLatin1String("fxParams"), [&] {
        // Expression variables sit among the parameters in an element of their own, so they are
        // told apart by element name before any type is looked at.
        if (reader.name() == QLatin1String("exprVarMap")) {
            readExprVarMap(reader, filter);
            return;
        }
        if (reader.name() != QLatin1String("fxParam")) {
            reader.skipCurrentElement();
            return;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringRef type = attributes.value("type");
        // Held as bytes for the whole step, because the setters take a plain character pointer
        // into it.
        const QByteArray key = attributes.value("key").toLatin1();
        const QStringRef value = attributes.value("value");
        // A mask is read from child elements and not from the value attribute, so it leaves before
        // the chain below.
        if (type == QLatin1String("mask")) {
            readMaskShape(reader, filter);
            return;
        }
        if (type == QLatin1String("bool")) {
            filter->setBooleanVal(key.constData(), readBoolText(value));
        }
        else if (type == QLatin1String("float")) {
            filter->setFloatVal(key.constData(), KSProjectDouble(value));
        }
        else if (type == QLatin1String("int")) {
            filter->setIntVal(key.constData(), int(KSProjectInt(value)));
        }
        else if (type == QLatin1String("string")) {
            filter->setStringVal(key.constData(), value.toString());
        }
        else if (type == QLatin1String("color")) {
            // A colour is set only when its text parses; otherwise the parameter keeps the value
            // the effect started with.
            SEkColor color;
            if (KSProjectReadColor(value, &color))
                filter->setColorVal(key.constData(), color);
        }
        else if (type == QLatin1String("menu")) {
            filter->setMenuVal(key.constData(), int(KSProjectInt(value)));
        }
        else if (type == QLatin1String("position2D") || type == QLatin1String("position3D")) {
            // Both kinds share one reader, and the flag tells it whether to expect two coordinates
            // or three.
            readPosition(filter, key.constData(), value, type == QLatin1String("position2D"));
        }
    });
}
