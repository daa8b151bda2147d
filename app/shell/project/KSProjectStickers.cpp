// Animated stickers in the project file: one "sticker" element each, with
// its placement, sound, clip affinity and animations.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

namespace {

// Written for stickers without a custom source and compared on reading, where any other type, even
// a missing one, makes the sticker custom.
const QLatin1String kGeneral("general");

// An animation's package id with its time attribute and their setters.
struct SKSStickerAnimation {
    // The two attribute names are part of the file format and serve both writing and reading;
    // renaming one would leave that value in saved files unread.
    const char* idAttribute;
    const char* timeAttribute;
    // Pointers to member functions let readStickerAttributes run the three animations through the
    // same loops.
    bool (CKSTrackSticker::*apply)(const QString&);
    void (CKSTrackSticker::*setTime)(int32_t);
};
// writeSticker picks entries 0, 1 and 2 for the period, in and out animation, so the order here
// must match its three calls.
const SKSStickerAnimation kAnimations[] = {
    {"animationId", "animationPeroid", &CKSTrackSticker::applyAnimatedStickerAnimation,
     &CKSTrackSticker::setAnimatedStickerAnimationPeriod},
    {"inAnimationId", "inAnimationDuration", &CKSTrackSticker::applyAnimatedStickerInAnimation,
     &CKSTrackSticker::setAnimatedStickerInAnimationDuration},
    {"outAnimationId", "outAnimationDuration", &CKSTrackSticker::applyAnimatedStickerOutAnimation,
     &CKSTrackSticker::setAnimatedStickerOutAnimationDuration},
};

void writeAnimation(QXmlStreamWriter& writer, const SKSStickerAnimation& animation,
                    const CEkString& id, int32_t milliseconds)
{
    // Without a package id neither attribute is written, so this writer never saves a time without
    // its animation.
    if (id.isEmpty())
        return;
    KSWriteText(writer, animation.idAttribute, id.toQString());
    KSWriteInt(writer, animation.timeAttribute, milliseconds);
}

float stickerRealOf(const QXmlStreamAttributes& attributes, const char* name)
{
    return float(KSProjectDouble(attributes.value(QLatin1String(name))));
}

} // namespace

void CKSEngineManager::writeSticker(QXmlStreamWriter& writer, CEkProjTrackAnimatedSticker* sticker)
{
    if (!sticker)
        return;
    const CEkAppFxInstance* instance = sticker->getInstance();
    // The source image held by the sticker's engine instance decides the type: a non-empty path
    // means "custom". Without an instance the sticker is saved as "general".
    const QString customSource =
        instance ? instance->getStringVal(EkStickerParam::ExtImage1).toQString() : QString();
    writer.writeStartElement(QStringLiteral("sticker"));
    writer.writeAttribute(QStringLiteral("type"),
                          customSource.isEmpty() ? QString(kGeneral) : QStringLiteral("custom"));
    KSWriteInt(writer, "inPoint", sticker->getInPoint());
    // The file holds a length, not an end: in point 2000 and out point 5000 give the duration
    // 3000, the form in which readSticker hands it to addAnimatedSticker.
    KSWriteInt(writer, "duration", sticker->getOutPoint() - sticker->getInPoint());
    KSWriteReal(writer, "scale", sticker->getScale());
    KSWriteReal(writer, "rotation", sticker->getRotationZ());
    const CEkPointF translation = sticker->getTranslation();
    KSWriteReal(writer, "translationX", translation.x);
    KSWriteReal(writer, "translationY", translation.y);
    KSWriteBool(writer, "horizontalFlip", sticker->getHorizontalFlip());
    KSWriteBool(writer, "verticalFlip", sticker->getVerticalFlip());
    KSWriteReal(writer, "zValue", sticker->getZValue());
    KSWriteText(writer, "id", sticker->getPackageId().toQString());
    if (!customSource.isEmpty())
        KSWriteText(writer, "customSource", customSource);
    float left = 0;
    // Only the left gain is asked for, since the file has a single "volume" attribute and the
    // reader hands a single value to setVolumeGain.
    sticker->getVolumeGain(&left, nullptr);
    KSWriteReal(writer, "volume", left);
    KSWriteReal(writer, "opacity", sticker->getOpacity());
    KSWriteBool(writer, "clipAffinity", sticker->isClipAffinityEnabled());
    writeAnimation(writer, kAnimations[0], sticker->getPeriodAnimationId(),
                   sticker->getAnimationPeriod());
    writeAnimation(writer, kAnimations[1], sticker->getInAnimationId(),
                   sticker->getInAnimationDuration());
    writeAnimation(writer, kAnimations[2], sticker->getOutAnimationId(),
                   sticker->getOutAnimationDuration());
    writer.writeEndElement();
}

void CKSEngineManager::readSticker(QXmlStreamReader& reader, CKSVideoTrack* track)
{
    KSReadUntilEndOf(reader, QLatin1String("trackStickers"), [&] {
        const bool isSticker = reader.name() == QLatin1String("sticker");
        const QXmlStreamAttributes attributes = reader.attributes();
        // Leaves the reader on the child's end tag, which is why the attributes are copied first.
        // Whatever the element contains is passed over; the sticker is described by its attributes
        // alone.
        reader.skipCurrentElement();
        if (!isSticker)
            return;
        const bool custom = attributes.value("type") != kGeneral;
        CKSTrackSticker* sticker = track->addAnimatedSticker(
            KSProjectInt(attributes.value("inPoint")), KSProjectInt(attributes.value("duration")),
            attributes.value("id").toString(), custom,
            custom ? attributes.value("customSource").toString() : QString(), false);
        // No null check is needed here: readStickerAttributes returns at once for a null sticker,
        // and the walk goes on with the next one.
        readStickerAttributes(attributes, sticker);
    });
}

void CKSEngineManager::readStickerAttributes(const QXmlStreamAttributes& attributes,
                                             CKSTrackSticker* sticker)
{
    if (!sticker)
        return;
    // The attributes from here on are optional, and an absent one leaves the sticker's value as it
    // is.
    if (attributes.hasAttribute("scale"))
        sticker->setScale(stickerRealOf(attributes, "scale"));
    if (attributes.hasAttribute("rotation"))
        sticker->setRotationZ(stickerRealOf(attributes, "rotation"));
    // Translation is set as one point, so a file with only one of the two coordinates changes
    // neither.
    if (attributes.hasAttribute("translationX") && attributes.hasAttribute("translationY"))
        sticker->setTranslation(QPointF(stickerRealOf(attributes, "translationX"),
                                        stickerRealOf(attributes, "translationY")));
    if (attributes.hasAttribute("horizontalFlip"))
        sticker->setHorizontalFlip(readBoolText(attributes.value("horizontalFlip")));
    if (attributes.hasAttribute("verticalFlip"))
        sticker->setVerticalFlip(readBoolText(attributes.value("verticalFlip")));
    // Written as a real, read as an integer: "1.5" is no integer and reads 0.
    if (attributes.hasAttribute("zValue"))
        sticker->setZValue(float(KSProjectInt(attributes.value("zValue"))));
    if (attributes.hasAttribute("volume"))
        sticker->setVolumeGain(stickerRealOf(attributes, "volume"));
    if (attributes.hasAttribute("opacity"))
        sticker->setOpacity(stickerRealOf(attributes, "opacity"));
    if (attributes.hasAttribute("clipAffinity"))
        sticker->setClipAffinityEnabled(readBoolText(attributes.value("clipAffinity")));
    // The packages first: the engine bounds the times by the animations.
    for (const SKSStickerAnimation& animation : kAnimations)
        if (attributes.hasAttribute(QLatin1String(animation.idAttribute)))
            (sticker->*animation.apply)(
                attributes.value(QLatin1String(animation.idAttribute)).toString());
    // A second loop, so that all the packages are applied before the first time is set. A time
    // attribute is applied on its own, whether or not its id was present.
    for (const SKSStickerAnimation& animation : kAnimations)
        if (attributes.hasAttribute(QLatin1String(animation.timeAttribute)))
            (sticker->*animation.setTime)(
                int32_t(KSProjectInt(attributes.value(QLatin1String(animation.timeAttribute)))));
}
